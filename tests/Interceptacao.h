// The unit tests' window on the bitmaps' lifecycle: the program's create_bitmap and
// destroy_bitmap calls pass through here on their way to the real library, so a test can see
// what was released and make a creation fail.
#ifndef INTERCEPTACAO_H
#define INTERCEPTACAO_H

#include <allegro.h>

#include <vector>

namespace interceptacao {

extern std::vector<BITMAP*> liberados; // non-null bitmaps handed to destroy_bitmap, in order
extern int largura_que_falha;          // create_bitmap of this width returns null; 0: none

long vezes_liberado(BITMAP* b);

} // namespace interceptacao

#endif // INTERCEPTACAO_H
