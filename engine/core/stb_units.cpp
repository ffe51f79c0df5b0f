// The one translation unit that compiles the bodies of the single-header image decoder and
// font rasteriser; every other file includes them for declarations only.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO  // files are read by TextureCache itself, so one code path reads assets
// Only PNGs ever reach the decoder (TextureCache walks a PNG's chunks first), and nothing reads
// stb's failure strings: the other formats and the messages would only make the browser's
// program larger.
#define STBI_ONLY_PNG
#define STBI_NO_FAILURE_STRINGS
#include <stb_image.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
