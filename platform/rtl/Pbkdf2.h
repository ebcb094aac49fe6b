#pragma once
// PBKDF2 with HMAC-SHA-256 (RFC 8018) on Qt Core alone, so that checking the login
// password does not load a network library at start.
#include <QByteArray>

// The KeyBytes-long key derived from Password and Salt in Iterations rounds.
QByteArray Pbkdf2Sha256(const QByteArray& Password, const QByteArray& Salt, int Iterations, int KeyBytes);
