// The Shift-JIS codec of the settings file, both ways.
#include "profile/ShiftJis.h"
#include "support/Printable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using namespace std::string_literals;
using profile::AnsiToUtf8;
using profile::Utf8ToAnsi;

struct TCodecCase {
  const char* Name;
  const char* Utf8;
  std::string Ansi;
};

void PrintTo(const TCodecCase& C, std::ostream* Out) {
  *Out << C.Utf8 << " as " << testsupport::Printable(C.Ansi);
}

class CodecTest : public testing::TestWithParam<TCodecCase> {};

TEST_P(CodecTest, ConvertsBothWays) {
  const TCodecCase& C = GetParam();
  EXPECT_EQ(Utf8ToAnsi(C.Utf8), C.Ansi);
  EXPECT_EQ(AnsiToUtf8(C.Ansi), C.Utf8);
  EXPECT_EQ(AnsiToUtf8(Utf8ToAnsi(C.Utf8)), C.Utf8);
}

const TCodecCase CodecCases[] = {
    {"Title", "「たずクリック。」Ver",
     "\x81\x75\x82\xBD\x82\xB8\x83\x4E\x83\x8A\x83\x62\x83\x4E\x81\x42"
     "\x81\x76Ver"},
    {"TimerSection", "クリック開始までの時間",
     "\x83\x4E\x83\x8A\x83\x62\x83\x4E\x8A\x4A\x8E\x6E\x82\xDC\x82\xC5\x82\xCC\x8E\x9E\x8A\xD4"},
    {"YPosSection", "起動時の縦座標", "\x8B\x4E\x93\xAE\x8E\x9E\x82\xCC\x8F\x63\x8D\xC0\x95\x57"},
    {"XPosSection", "起動時の横座標", "\x8B\x4E\x93\xAE\x8E\x9E\x82\xCC\x89\xA1\x8D\xC0\x95\x57"},
    {"ChaseSection", "追いかけモード", "\x92\xC7\x82\xA2\x82\xA9\x82\xAF\x83\x82\x81\x5B\x83\x68"},
    {"SoundSection", "動作時の音", "\x93\xAE\x8D\xEC\x8E\x9E\x82\xCC\x89\xB9"},
    {"LargeSection", "拡大表示", "\x8A\x67\x91\xE5\x95\x5C\x8E\xA6"},
    {"StartSection", "起動時の状態", "\x8B\x4E\x93\xAE\x8E\x9E\x82\xCC\x8F\xF3\x91\xD4"},
    {"VersionSection", "バージョン", "\x83\x6F\x81\x5B\x83\x57\x83\x87\x83\x93"},
    {"WriteError", "/tmp/x に書き込めません",
     "/tmp/x \x82\xC9\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1"},
    {"WindowsPath", "C:\\Users\\a b\\~tazu.ini", "C:\\Users\\a b\\~tazu.ini"},
    {"PosixPath", "/home/u/.config/TazuClick/TazuClick.ini",
     "/home/u/.config/TazuClick/TazuClick.ini"},
    {"Empty", "", ""},
    {"HalfWidthKana", "ｶﾅ", "\xB6\xC5"},
    {"WindowsExtensions", "①～", "\x87\x40\x81\x60"},
};

INSTANTIATE_TEST_SUITE_P(Strings, CodecTest, testing::ValuesIn(CodecCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(CodecTest, UnmappableBecomesQuestionMark) {
  const std::pair<std::string, std::string> Cases[] = {
      {"a😀b", "a?b"},
      {"한글", "??"},
      {"x\xFFy", "x?y"},   // not UTF-8 at all
      {"x\xE3\x81", "x?"}, // cut off at the end
      {"\xE3\x81z", "?z"}, // cut off before an ASCII byte
      {"起😀起", "\x8B\x4E?\x8B\x4E"},
  };
  for (const auto& [In, Out] : Cases)
    EXPECT_EQ(Utf8ToAnsi(In), Out) << In;
}

TEST(CodecTest, UndecodableBecomesReplacementCharacter) {
  const std::pair<std::string, std::string> Cases[] = {
      {"a\x80z", "a\uFFFDz"},
      {"a\x81", "a\uFFFD"},             // lead byte at the end
      {"\x81\n\x8B\x4E", "\uFFFD\n起"}, // lead byte before a line break
      {"\x85\x40z", "\uFFFDz"},         // unassigned double-byte code
  };
  for (const auto& [In, Out] : Cases)
    EXPECT_EQ(AnsiToUtf8(In), Out);
}

} // namespace
