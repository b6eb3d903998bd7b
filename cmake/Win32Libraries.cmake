# The UI framework's libraries in the Windows builds: the static libraries
# that scripts/win32-deps.sh cross-builds into ZX_WIN32_PREFIX, as imported
# targets of the names the Linux build gets from pkg-config, so every layer
# links them the same way on both targets.
#   PkgConfig::ZX_ARCHIVE  libarchive (7z reader) with liblzma and zlib
#   PkgConfig::ZX_CAIRO    cairo (image surfaces) with pixman; drawing only
#   PkgConfig::ZX_STB      the stb headers (libstb-dev's, the same for any target)
# Text has no library target here: its Windows half (skinui/render/gdi/) draws
# through the system's GDI and links gdi32 itself.

# One imported target: the static libraries in link order (a library before
# the ones it uses), the include folders, and the definitions that users of
# the static builds need (their headers otherwise declare DLL imports).
function(zx_win32_library name)
  cmake_parse_arguments(arg "" "" "LIBRARIES;INCLUDES;DEFINES" ${ARGN})
  set(files)
  foreach(library ${arg_LIBRARIES})
    set(file ${ZX_WIN32_PREFIX}/lib/lib${library}.a)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "${file} is missing: ZX_WIN32_PREFIX must be the prefix printed by scripts/win32-deps.sh")
    endif()
    list(APPEND files ${file})
  endforeach()
  add_library(PkgConfig::${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(PkgConfig::${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
    INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINES}"
    INTERFACE_LINK_LIBRARIES "${files}")
endfunction()

zx_win32_library(ZX_ARCHIVE LIBRARIES archive lzma z
                 INCLUDES ${ZX_WIN32_PREFIX}/include
                 DEFINES LIBARCHIVE_STATIC LZMA_API_STATIC)
zx_win32_library(ZX_CAIRO LIBRARIES cairo pixman-1
                 INCLUDES ${ZX_WIN32_PREFIX}/include/cairo
                 DEFINES CAIRO_WIN32_STATIC_BUILD)
if(NOT EXISTS /usr/include/stb/stb_image.h)
  message(FATAL_ERROR "/usr/include/stb/stb_image.h is missing: run scripts/setup.sh (libstb-dev)")
endif()
add_library(PkgConfig::ZX_STB INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::ZX_STB PROPERTIES INTERFACE_INCLUDE_DIRECTORIES /usr/include/stb)
