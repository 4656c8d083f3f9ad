/*
 * Pins which code page number codePageOfCharset gives for a character set name, and for which
 * names it gives none. Known names are listed in several spellings and letter cases; the near
 * misses must give nullopt, not a neighbouring or partly read number.
 */
#include "platform/code_page_posix.h"

#include <gtest/gtest.h>

namespace sorvane::posix {
namespace {

struct Known {
  const char* charset;
  uint32_t codePage;
};

// clang-format off
const Known kKnown[] = {
    {"UTF-8", 65001},        {"utf-8", 65001},         {"UTF8", 65001},
    {"utf8", 65001},         {"ANSI_X3.4-1968", 65001}, {"ISO-8859-1", 28591},
    {"iso-8859-2", 28592},   {"ISO-8859-9", 28599},    {"ISO-8859-11", 28601},
    {"ISO-8859-13", 28603},  {"ISO-8859-15", 28605},   {"ISO-8859-16", 28606},
    {"CP1250", 1250},        {"cp1252", 1252},         {"CP1258", 1258},
    {"KOI8-R", 20866},       {"KOI8-U", 21866},        {"EUC-JP", 51932},
    {"GB18030", 54936},      {"GBK", 936},             {"GB2312", 936},
    {"BIG5", 950},           {"EUC-KR", 51949},        {"CP949", 949},
    {"SHIFT_JIS", 932},      {"SJIS", 932},            {"WINDOWS-31J", 932},
    {"JOHAB", 1361},         {"TIS-620", 874},         {"MACINTOSH", 10000},
    {"IBM437", 437},         {"CP850", 850},           {"IBM037", 37},
    {"IBM1047", 1047},       {"CP866", 866},
};
// clang-format on

TEST(CodePageOfCharset, KnownCharsets) {
  // ISO-8859 numbers follow from the part, as 28590 + 15 = 28605, and CP1252 gives its own 1252.
  // Different names may share a number, as GBK and GB2312 do with 936.
  for (const Known& k : kKnown) {
    EXPECT_EQ(codePageOfCharset(k.charset), k.codePage) << k.charset;
  }
}

TEST(CodePageOfCharset, UnknownCharsets) {
  // These sit at the edges of what is accepted: parts 0, 12 and 17, CP1249 and CP1259 around 1250
  // to 1258, a sign, letter or blank beside the digits, and a number too large for 32 bits.
  for (const char* charset : {"",
                              "UTF-16",
                              "UTF-8 ",
                              "ISO-8859-",
                              "ISO-8859-0",
                              "ISO-8859-12",
                              "ISO-8859-17",
                              "ISO-8859-1X",
                              "ISO-8859-+1",
                              "CP1249",
                              "CP1259",
                              "CP12520",
                              "CP",
                              "IBM",
                              "IBM874",
                              "CP99999999999",
                              "BIG5-HKSCS",
                              "EUC-TW",
                              "TCVN5712-1",
                              "KOI8"}) {
    EXPECT_EQ(codePageOfCharset(charset), std::nullopt) << '"' << charset << '"';
  }
}

}  // namespace
}  // namespace sorvane::posix
