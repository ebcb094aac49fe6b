#pragma once
// What the grid foundation sets up once, before its first control exists: the flat button
// width, the system check-box size and the form interceptor. Every control of the library
// that depends on them runs it from its constructor, so a program using the library needs
// no start-up call of its own.
void InitializeGridFoundation();
