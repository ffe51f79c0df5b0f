// The one translation unit that compiles the bodies of the single-header image decoder and
// font rasteriser; every other file includes them for declarations only.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO  // files are read by TextureCache itself, so one code path reads assets
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
