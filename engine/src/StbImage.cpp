// The one translation unit that compiles stb_image and stb_image_write; every other file (the
// backend included) includes the headers without the IMPLEMENTATION defines.

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"

// Only the formats the game ships; fewer decoders, less attack surface for outside files.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
// Matches Texture2D::MAX_SIZE, so a tiny file cannot claim a huge image and exhaust memory.
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#pragma GCC diagnostic pop
