// AP::ShowServerError: which box shows which text.

#include "foundation/link/DbAP.h"
#include "tests/foundation/link/MessageRecorder.h"

#include <gtest/gtest.h>

// Feeds server replies to AP::ShowServerError and compares the boxes caught by a recorder on the
// message seam. A row lists the complete expected output as "kind: text", so an empty list means
// that no box may appear. Every row starts from a reset AP and a new recorder, and a last check
// repeats this with AP::Terminating set.
struct TErrorCase {
  const char* Name;
  QString Reply;
  QStringList Boxes;
};

TEST(DbAPServerError, ErrorClassesAndKnownConstraints) {
  // The leading "ERROR{#}" is dropped and "{#}" between parts becomes "||", as in "B009:
  // Uwaga||drugie". A known constraint replaces the server's text, while an unmatched name keeps
  // it below a general sentence. Between rows "{|}" becomes " | ", but a row starting with 02
  // loses that code and follows "||||".
  const TErrorCase cases[] = {
      {"empty reply", "", {}},
      {"silent class", "ERROR{#}Z000: cancelled{#}", {}},
      {"warning class, two parts on two lines", "ERROR{#}B009: Uwaga{#}drugie", {"warning: B009: Uwaga||drugie"}},
      {"plain error", "ERROR{#}X100: zła rzecz", {"error: X100: zła rzecz"}},
      {"known constraint, numeric codes dropped",
       "ERROR{#}B021: attempt to store duplicate value{#}90{#}violation of ESTUDENTS_UNV_ALBUM_DEGNO{#}150{#}x",
       {"warning: <big>Kombinacja pól <BB>Uczelnia, Album, Fakultet</BB> już istnieje w bazie studentów</big>"}},
      {"first constraint of the table wins",
       "ERROR{#}B021: attempt to store duplicate value in OFRFRM_CD and IDX_DOFRFRM_LIMIT",
       {"warning: <big>Próba wprowadzenia powtarzającej się wartości w polu: <BB>Forma kursu</BB></big>"}},
      {"quoted constraint name needs its quotes",
       "ERROR{#}B021: attempt to store duplicate value \"CBANKREPDET_BANKREPID_POSNO\"",
       {"warning: <big>Próba wprowadzenia powtarzającej się wartości w polu: <BB>Numer pozycji</BB></big>"}},
      {"constraint names are case-sensitive", "ERROR{#}B021: attempt to store duplicate value glockno_all",
       {"warning: Próba wprowadzenia powtarzającej się wartości w polu ID/CD||B021: attempt to store duplicate value "
        "glockno_all"}},
      {"conversion error with a following row", "ERROR{#}B021: conversion error from string \"12a\"{|}next row",
       {"warning: Błąd przy konwersji tekstu: <BB>\"12a\"</BB>||Upewnij się, że dane są wpisane poprawnie.||"
        "B021: conversion error from string \"12a\" | next row"}},
      {"conversion error without a following row", "ERROR{#}B021: conversion error from string \"x\"",
       {"error: B021: conversion error from string \"x\""}},
      {"rows: code 02 starts a paragraph, others a bar", "ERROR{#}first{|}second{|}02{#}third",
       {"error: first | second||||third"}},
  };
  for (const TErrorCase& c : cases) {
    SCOPED_TRACE(c.Name);
    AP::Reset();
    auto rec = std::make_shared<TMessageRecorder>();
    SetMessages(rec);
    AP::ShowServerError(c.Reply);
    EXPECT_EQ(rec->Boxes(), c.Boxes);
  }
  AP::Reset();
  auto rec = std::make_shared<TMessageRecorder>();
  SetMessages(rec);
  // This reply has text, so the empty list comes from Terminating and not from an empty reply.
  AP::Terminating = true;
  AP::ShowServerError("ERROR{#}X");
  EXPECT_TRUE(rec->Boxes().isEmpty());
  AP::Reset();
  // Takes the last recorder off the seam, which would otherwise go on catching the messages of
  // later tests.
  SetMessages(nullptr);
}
