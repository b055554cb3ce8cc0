#pragma once
// Single-byte code pages of the Central European installations: Windows-1250
// (the ANSI code page of the workstations and of the server link), code page
// 852 (DOS files) and ISO-8859-2. Each is a fixed 256-entry table of our own;
// conversion is one table lookup per character.
//
// Encoding turns every character the code page lacks into '?' (one '?' for a
// character outside the 16-bit range, written as a surrogate pair). The five
// bytes that Windows-1250 leaves undefined (0x81 0x83 0x88 0x90 0x98) decode
// to the control characters of the same number and encode back, so every byte
// value survives a round trip.

#include <QByteArray>
#include <QString>
#include <optional>

enum class TCodePage { Windows1250 = 1250, Cp852 = 852, Iso8859_2 = 28592 };

// The code page with the given Windows number (1250, 852, 28592), if known.
std::optional<TCodePage> CodePageFromNumber(int ANumber);

// The character that byte ACode stands for.
char16_t CodePageChar(TCodePage ACodePage, unsigned char ACode);

// The byte of character ACh, or -1 when the code page lacks it.
int CodePageByte(TCodePage ACodePage, char16_t ACh);

QByteArray EncodeCodePage(const QString& AText, TCodePage ACodePage);
QString DecodeCodePage(const QByteArray& ABytes, TCodePage ACodePage);

// Raw forms for large buffers: ADest must hold ALength units. Encoding returns
// the number of bytes written (fewer than ALength when surrogate pairs occur).
void DecodeCodePage(const char* ASource, qsizetype ALength, TCodePage ACodePage, char16_t* ADest);
qsizetype EncodeCodePage(const char16_t* ASource, qsizetype ALength, TCodePage ACodePage, char* ADest);

// The workstation's ANSI code page, fixed for the Polish installations.
constexpr TCodePage AnsiCodePage = TCodePage::Windows1250;

inline QByteArray ToAnsi(const QString& AText) { return EncodeCodePage(AText, AnsiCodePage); }
inline QString FromAnsi(const QByteArray& ABytes) { return DecodeCodePage(ABytes, AnsiCodePage); }

// The text encodings that files are read and written in.
enum class TTextEncoding { Ansi, Utf8, Ascii, Windows1250, Cp852, Iso8859_2 };

// ASCII turns every character above 127 into '?', both ways.
QByteArray EncodeText(const QString& AText, TTextEncoding AEncoding);
QString DecodeText(const QByteArray& ABytes, TTextEncoding AEncoding);
