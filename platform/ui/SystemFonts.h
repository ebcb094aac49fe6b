#pragma once
// Fonts the system names for parts of the screen. They are fixed, as the system colours of the
// classic table are, so that what is drawn with them does not depend on the desktop.

class TFont;

// Font := the caption font of the non-client metrics, in which window captions are written:
// the interface face at 9 points (96 pixels per inch), bold.
void SystemCaptionFont(TFont* Font);
