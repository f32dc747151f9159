// The picture as the library's BMP reader is given it. The reader knows only the 40-byte Windows
// header and OS/2's, reads a bit-mask file's pixels right after its masks, knows only the 5-5-5,
// 5-6-5 and 8-8-8 masks, reaches a distant pixel offset a byte call at a time, and keeps no
// alpha. So a checked file is framed anew: a 40-byte header (an OS/2 one as it is), the masks,
// the palette, and the pixels straight after them, bottom-up, with fully transparent pixels
// painted the mask colour and every other colour kept off it in the colour depth in force.
// Pixels under other masks are first written anew at 8 bits a channel. The library still
// decodes every pixel; this moves bytes the check has vouched for, widens a few, and nudges a
// few colours.
#ifndef REENQUADRAMENTOBMP_H
#define REENQUADRAMENTOBMP_H

#include "VerificacaoBmp.h"

#include <allegro.h>

#include <cstddef>
#include <vector>

class ReenquadramentoBmp {
public:
    // Frames the checked file `dados` that `forma` describes, for the colour depth in force. The
    // copy refers to the file's own pixels unless it had to change them. Throws std::bad_alloc
    // when memory runs out.
    ReenquadramentoBmp(const unsigned char* dados, const FormaBmp& forma);
    ~ReenquadramentoBmp() = default;
    ReenquadramentoBmp(const ReenquadramentoBmp&) = delete;
    ReenquadramentoBmp& operator=(const ReenquadramentoBmp&) = delete;

    // Whether the copy holds pixels of its own, so that the file's bytes are no longer needed.
    bool getproprios() const { return !proprios.empty(); }

    // Decodes the copy with the library's reader, from memory, into the colour depth it was made
    // for, as load_bitmap would. Null when the reader fails (out of memory).
    BITMAP* Decodifica() const;

private:
    std::vector<unsigned char> cabecalho; // file header, info header, masks and palette
    std::vector<unsigned char> proprios;  // the pixels, when they had to change
    const unsigned char* pixels;
    std::size_t bytes;          // of pixels
    const unsigned char* cauda; // after them: padding the file left out, or an end mark
    std::size_t bytes_da_cauda;
};

#endif // REENQUADRAMENTOBMP_H
