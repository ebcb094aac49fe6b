/*
 * Builds the key block by block. Each 32-byte block XORs Iterations chained HMACs, seeded with
 * Salt followed by the block's big-endian number, and the last block is cut to fit.
 */
#include "platform/rtl/Pbkdf2.h"
#include <QMessageAuthenticationCode>
#include <QtEndian>

QByteArray Pbkdf2Sha256(const QByteArray& Password, const QByteArray& Salt, int Iterations, int KeyBytes) {
  QByteArray key;
  key.reserve(KeyBytes);
  QMessageAuthenticationCode mac(QCryptographicHash::Sha256, Password);
  for (quint32 block = 1; key.size() < KeyBytes; ++block) {
    char blockNumber[4];
    qToBigEndian(block, blockNumber);
    mac.reset();
    mac.addData(Salt);
    mac.addData(blockNumber, sizeof blockNumber);
    QByteArray round = mac.result();
    QByteArray sum = round;
    for (int i = 1; i < Iterations; ++i) {
      mac.reset();
      mac.addData(round);
      round = mac.result();
      for (qsizetype b = 0; b < sum.size(); ++b) sum[b] = char(sum[b] ^ round[b]);
    }
    // Example: KeyBytes 40 takes all 32 bytes of block 1 and 8 bytes of block 2.
    key += sum.left(KeyBytes - key.size());
  }
  return key;
}
