#pragma once
// Printed texts that must not be cut: a figure or a name wider than its cell would read as
// another one, so it prints whole in a smaller face instead.
#include "platform/ui/Graphics.h"

// Makes the canvas font smaller, keeping its face, until Text is at most Room pixels wide
// or the font is MinHeight pixels high; a text that fits, or a font no higher than that
// already, leaves the font as it is.
void ShrinkFontToWidth(TCanvas* Canvas, const String& Text, Integer Room, Integer MinHeight = 1);
