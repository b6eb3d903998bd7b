// The stb image decoder and PNG writer, compiled from libstb-dev's headers
// for the Windows build. The Linux build links Debian's libstb, which is
// built from the same headers, so both targets decode and write alike.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
