// The unit tests' window on the bitmaps' lifecycle: the program's create_bitmap and
// destroy_bitmap calls pass through here on their way to the real library, so a test can see
// what was released and make a creation fail.
#ifndef INTERCEPTACAO_H
#define INTERCEPTACAO_H

#include <allegro.h>

#include <string>
#include <vector>

namespace interceptacao {

extern std::vector<BITMAP*> liberados; // non-null bitmaps handed to destroy_bitmap, in order
extern int largura_que_falha;          // create_bitmap(_ex) of this width returns null; 0: none

long vezes_liberado(BITMAP* b);

// Every bitmap the program was given (by create_bitmap, create_bitmap_ex, or a load that
// `recebido` is told of) and every one it released, in order, since `esquece`.
void recebido(BITMAP* b);
void esquece();
// Empty when each bitmap received was released exactly once, and nothing else was; otherwise
// what went wrong. An address may come back once it has been released.
std::string desequilibrio();

} // namespace interceptacao

#endif // INTERCEPTACAO_H
