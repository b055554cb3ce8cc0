/*
 * Collects input of any length into blocks of FBlockSize bytes and passes them to an OpenSSL
 * digest context, holding an unfinished block in PLastBlock between calls. Transform or
 * TransformStream may run many times, then Complete runs once, and only after that can the hash be
 * read. Clear starts a new message on the same object. The base class does the buffering and
 * counting, while TMD4Family owns the context and does the hashing.
 */
#include "foundation/utils/MessageDigests.h"

#include "platform/core/SysUtils.h"

#include <QIODevice>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>

namespace {

const QString kAlreadyComplete = QStringLiteral("Message digest already complete.");
const QString kNotComplete = QStringLiteral("Message digest not complete.");

}  // namespace

TMessageDigest::TMessageDigest(int ABlockSize, int ADigestSize)
    : PDigest(ADigestSize, 0), PLastBlock(ABlockSize, 0), FBlockSize(ABlockSize), FDigestSize(ADigestSize) {}

TMessageDigest::~TMessageDigest() = default;

void TMessageDigest::CheckNotComplete() const {
  if (FCompleted) throw Exception(kAlreadyComplete);
}

void TMessageDigest::TransformBlocks(const std::uint8_t*, qint64 NumBlocks) { FBlocksDigested += NumBlocks; }

// Tops up a held partial block first, then passes whole blocks straight from the caller's memory
// and keeps the rest. With 64-byte blocks, 10 bytes held and 150 new ones, 54 complete the held
// block, 64 go through directly and 32 stay in PLastBlock.
void TMessageDigest::Transform(const void* M, qint64 NumBytes) {
  CheckNotComplete();
  if (NumBytes <= 0) return;
  const auto* in = static_cast<const std::uint8_t*>(M);
  if (NumLastBlockBytes > 0) {
    const qint64 room = FBlockSize - NumLastBlockBytes;
    const qint64 take = std::min(room, NumBytes);
    std::memcpy(PLastBlock.data() + NumLastBlockBytes, in, static_cast<size_t>(take));
    NumLastBlockBytes += static_cast<int>(take);
    in += take;
    NumBytes -= take;
    // The input ran out before the block was full, so the held bytes wait for the next call; going
    // on would hash a partly filled block.
    if (NumLastBlockBytes < FBlockSize) return;
    TransformBlocks(PLastBlock.data(), 1);
    NumLastBlockBytes = 0;
  }
  const qint64 blocks = NumBytes / FBlockSize;
  if (blocks > 0) {
    TransformBlocks(in, blocks);
    in += blocks * FBlockSize;
    NumBytes -= blocks * FBlockSize;
  }
  if (NumBytes > 0) {
    std::memcpy(PLastBlock.data(), in, static_cast<size_t>(NumBytes));
    NumLastBlockBytes = static_cast<int>(NumBytes);
  }
}

void TMessageDigest::TransformStream(QIODevice& AStream) {
  char buffer[1024];
  for (;;) {
    const qint64 got = AStream.read(buffer, sizeof buffer);
    if (got > 0) Transform(buffer, got);
    // A failed read returns -1 and ends the loop like a short one, and what was fed before stays
    // in the digest.
    if (got < static_cast<qint64>(sizeof buffer)) break;
  }
}

void TMessageDigest::Clear() {
  std::fill(PDigest.begin(), PDigest.end(), 0);
  std::fill(PLastBlock.begin(), PLastBlock.end(), 0);
  NumLastBlockBytes = 0;
  FBlocksDigested = 0;
  FCompleted = false;
}

QString TMessageDigest::HashValue() const {
  if (!FCompleted) throw Exception(kNotComplete);
  // Each byte becomes two characters, so 16 bytes give a text of 32.
  const QByteArray raw(reinterpret_cast<const char*>(PDigest.data()), FDigestSize);
  return QString::fromLatin1(raw.toHex());
}

const std::uint8_t* TMessageDigest::HashValueBytes() const {
  if (!FCompleted) throw Exception(kNotComplete);
  return PDigest.data();
}

TMD4Family::TMD4Family(const evp_md_st* AAlgorithm, int ADigestSize, bool AIsBigEndian)
    : TMessageDigest(64, ADigestSize), FAlgorithm(AAlgorithm), FIsBigEndian(AIsBigEndian) {
  FContext = EVP_MD_CTX_new();
  if (!FContext) throw Exception(QStringLiteral("Cannot allocate a message digest context"));
  Restart();
}

TMD4Family::~TMD4Family() { EVP_MD_CTX_free(FContext); }

void TMD4Family::Restart() {
  if (!FAlgorithm || EVP_DigestInit_ex(FContext, FAlgorithm, nullptr) != 1)
    throw Exception(QStringLiteral("Message digest algorithm is not available"));
}

void TMD4Family::TransformBlocks(const std::uint8_t* Blocks, qint64 NumBlocks) {
  if (EVP_DigestUpdate(FContext, Blocks, static_cast<size_t>(NumBlocks) * FBlockSize) != 1)
    throw Exception(QStringLiteral("Message digest update failed"));
  // Counted only once OpenSSL has accepted the blocks, because the throw above skips this call.
  TMessageDigest::TransformBlocks(Blocks, NumBlocks);
}

void TMD4Family::Complete() {
  CheckNotComplete();
  // The padding adds the byte 0x80 and an 8-byte length: a second block is
  // needed when fewer than 9 bytes of the last one are free.
  const int paddingBlocks = NumLastBlockBytes + 1 + 8 > FBlockSize ? 2 : 1;
  // The tail goes in without padding, since EVP_DigestFinal_ex adds that itself. paddingBlocks
  // serves only the block count: 55 held bytes give 1, 56 give 2.
  if (NumLastBlockBytes > 0 && EVP_DigestUpdate(FContext, PLastBlock.data(), NumLastBlockBytes) != 1)
    throw Exception(QStringLiteral("Message digest update failed"));
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(FContext, PDigest.data(), &size) != 1 || static_cast<int>(size) != FDigestSize)
    throw Exception(QStringLiteral("Message digest finalisation failed"));
  FBlocksDigested += paddingBlocks;
  std::fill(PLastBlock.begin(), PLastBlock.end(), 0);
  NumLastBlockBytes = 0;
  FCompleted = true;
}

void TMD4Family::Clear() {
  TMessageDigest::Clear();
  // A finalised context takes no more data until it is initialised again, so resetting the buffers
  // alone would not be enough.
  Restart();
}

TMD5::TMD5() : TMD4Family(EVP_md5(), 16, false) {}

TSHA1::TSHA1() : TMD4Family(EVP_sha1(), 20, true) {}
