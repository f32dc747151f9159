/* The browser as an Allegro platform: a system, a screen, a keyboard, a timer and a mouse,
 * compiled into the library with its portable core. The page hands the program a canvas as
 * Module.canvas, and may take the library's messages as Module.mensagem(text). */
#ifndef PLATAFORMA_H
#define PLATAFORMA_H

#include "allegro.h"

#define SYSTEM_WEB AL_ID('W', 'E', 'B', ' ')
#define GFX_WEB AL_ID('W', 'E', 'B', ' ')
#define KEYBOARD_WEB AL_ID('W', 'E', 'B', ' ')
#define TIMER_WEB AL_ID('W', 'E', 'B', ' ')
#define MOUSE_WEB AL_ID('W', 'E', 'B', ' ')

extern SYSTEM_DRIVER sistema_web;
extern GFX_DRIVER tela_web;
extern KEYBOARD_DRIVER teclado_web;

/* Called by the screen as each frame is shown, before it waits for the next one: keys tapped
 * during the last wait have been seen by one pass by then, and are let go. */
void _web_teclado_quadro(void);

#endif /* PLATAFORMA_H */
