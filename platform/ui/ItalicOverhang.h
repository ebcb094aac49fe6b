#pragma once
// How far an italic outline font leans past the advance of its text.
#include "platform/ui/Graphics.h"

// For an italic font of the canvas: its em height (height less internal leading) times the
// run over the rise of the face's caret slope. An upright font, a face whose caret stands
// upright (a run of 0), one that gives no rise and one without outline metrics give 0.
// Outline fonts report no overhang in their text metrics; this is the slant's share.
Integer ItalicOverhang(const TCanvas* Canvas);
