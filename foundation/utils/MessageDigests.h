#pragma once
// MD5 and SHA-1 digests over byte buffers and streams, given as lower-case
// hexadecimal text. Input is gathered into whole blocks; the compression
// functions themselves are OpenSSL's.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

class QIODevice;
struct evp_md_st;
struct evp_md_ctx_st;

class TMessageDigest {
public:
  virtual ~TMessageDigest();
  TMessageDigest(const TMessageDigest&) = delete;
  TMessageDigest& operator=(const TMessageDigest&) = delete;

  int BlockSize() const { return FBlockSize; }
  int DigestSize() const { return FDigestSize; }
  qint64 BlocksDigested() const { return FBlocksDigested; }
  bool Completed() const { return FCompleted; }

  // Feeds bytes; raises after Complete.
  void Transform(const void* M, qint64 NumBytes);
  void Transform(const QByteArray& ABytes) { Transform(ABytes.constData(), ABytes.size()); }
  // Reads the stream from its current position in pieces of 1024 bytes until
  // a read returns fewer.
  void TransformStream(QIODevice& AStream);

  // Pads and finishes; raises when called twice.
  virtual void Complete() = 0;
  // Back to the initial state, ready for a new message.
  virtual void Clear();

  // The digest as lower-case hexadecimal; raises before Complete.
  QString HashValue() const;
  // The digest bytes (DigestSize of them); raises before Complete.
  const std::uint8_t* HashValueBytes() const;
  // Whole blocks processed so far, in bytes.
  qint64 NumBytesDigested() const { return FBlocksDigested * FBlockSize; }

  virtual QString AsString() const = 0;

protected:
  TMessageDigest(int ABlockSize, int ADigestSize);
  // Processes NumBlocks whole blocks; the base only counts them.
  virtual void TransformBlocks(const std::uint8_t* Blocks, qint64 NumBlocks);
  void CheckNotComplete() const;

  std::vector<std::uint8_t> PDigest;
  std::vector<std::uint8_t> PLastBlock;
  int NumLastBlockBytes = 0;
  int FBlockSize;
  int FDigestSize;
  qint64 FBlocksDigested = 0;
  bool FCompleted = false;
};

// The MD4 family: 64-byte blocks, 0x80 padding with a 64-bit bit count, the
// chaining state kept in an OpenSSL digest context.
class TMD4Family : public TMessageDigest {
public:
  ~TMD4Family() override;
  void Complete() override;
  void Clear() override;
  bool IsBigEndian() const { return FIsBigEndian; }

protected:
  TMD4Family(const evp_md_st* AAlgorithm, int ADigestSize, bool AIsBigEndian);
  void TransformBlocks(const std::uint8_t* Blocks, qint64 NumBlocks) override;

private:
  void Restart();
  const evp_md_st* FAlgorithm;
  evp_md_ctx_st* FContext = nullptr;
  bool FIsBigEndian;
};

class TMD5 final : public TMD4Family {
public:
  TMD5();
  QString AsString() const override { return QStringLiteral("MD5"); }
};

class TSHA1 final : public TMD4Family {
public:
  TSHA1();
  QString AsString() const override { return QStringLiteral("SHA-1"); }
};
