/* The browser, to Allegro: a Unix-like system with no assembler. Which Unix it is, and what it
 * lacks (threads, X11, modules), alunixac.h says. */
#define ALLEGRO_UNIX
#define ALLEGRO_NO_ASM
#define ALLEGRO_USE_C
