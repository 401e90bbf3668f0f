// The implementations of Debian's stb headers that the game uses, compiled for Windows: file
// names are UTF-8, opened through the wide-character calls.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_WINDOWS_UTF8
#include <stb_image.h>
#define STB_HERRINGBONE_WANG_TILE_IMPLEMENTATION
#include <stb_herringbone_wang_tile.h>
