# What a Windows program carries about itself: a version resource (product,
# company, description, original file name, and the file and product version
# from the project version, the one place it is kept) and the application
# manifest (resource 1). Both builds give them to their programs, so the
# tested program is the shipped one.
#
#   zx_windows_program(installer DESCRIPTION "Zorvix视频转换器 在线安装程序")
set(ZX_PRODUCT_NAME "Zorvix视频转换器" CACHE STRING "Product name in the programs' version resource")
set(ZX_COMPANY_NAME "Tarvo Software" CACHE STRING "Company in the programs' version resource")
set(ZX_COPYRIGHT "© 2026 Tarvo Software" CACHE STRING "Copyright in the programs' version resource")

function(zx_windows_program target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "DESCRIPTION" "")
  if(NOT WIN32)
    return()
  endif()
  get_target_property(ARG_NAME ${target} OUTPUT_NAME)
  if(NOT ARG_NAME)
    set(ARG_NAME ${target})
  endif()
  set(version_commas "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(version_quad "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  set(manifest_name "Tarvo.Zorvix.${ARG_NAME}")
  set(manifest_path "${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.manifest.in ${manifest_path} @ONLY)
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_program.rc")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${manifest_path})
  target_sources(${target} PRIVATE ${rc})
endfunction()
