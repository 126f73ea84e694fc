#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "framework/StateChunk.h"
#include "tests/host/vst3/MemoryStream.h"
#include "vst3/Vst3BankStream.h"

namespace lumeta {
namespace vst3 {

// The saved state is read by its own format, never to the end of the
// stream: a host may hand a stream that goes on past our bytes, and bytes
// that are not a whole bank of ours must be refused.

namespace {

constexpr int kPrograms = 3;
constexpr int kValues = 2;

// A bank as the plug-in writes it: header, then per program a name, a
// flag and (when set) the values.
std::string Bank(const char* secondName = "Two", double value = 0.5) {
  StateChunk chunk;
  StateChunk::WriteChunkHeader(chunk);
  const char* names[kPrograms] = {"One", secondName, "Three"};
  for (int i = 0; i < kPrograms; ++i) {
    chunk.PutText(names[i]);
    const bool holds = i != 2;
    chunk.PutByte(holds ? 1 : 0);
    if (holds) {
      for (int v = 0; v < kValues; ++v) chunk.PutDouble(value + v);
    }
  }
  return std::string(reinterpret_cast<const char*>(chunk.Bytes()), static_cast<std::size_t>(chunk.Size()));
}

bool Read(const std::string& bytes, StateChunk& chunk, long long* position = nullptr) {
  MemoryStream stream(bytes);
  const bool ok = Vst3BankStream::Read(&stream, kPrograms, kValues, chunk);
  if (position) *position = stream.Position();
  EXPECT_FALSE(stream.SoughtEnd());
  EXPECT_FALSE(stream.SoughtBack());
  return ok;
}

void Patch(std::string& bytes, std::size_t at, std::int32_t value) { std::memcpy(&bytes[at], &value, 4); }

}  // namespace

TEST(BankStream, ReadsExactlyItsOwnBytesOfALongerStream) {
  const std::string bank = Bank();
  StateChunk chunk;
  long long position = 0;
  ASSERT_TRUE(Read(bank + "the host's next chunk", chunk, &position));
  EXPECT_EQ(position, static_cast<long long>(bank.size()));
  ASSERT_EQ(chunk.Size(), static_cast<int>(bank.size()));
  EXPECT_EQ(std::memcmp(chunk.Bytes(), bank.data(), bank.size()), 0);
}

TEST(BankStream, WritesTheWholeChunk) {
  const std::string bank = Bank();
  StateChunk chunk;
  chunk.PutRaw(bank.data(), static_cast<int>(bank.size()));
  MemoryStream stream;
  ASSERT_TRUE(Vst3BankStream::Write(&stream, chunk));
  EXPECT_EQ(stream.Bytes(), bank);
  EXPECT_FALSE(Vst3BankStream::Write(nullptr, chunk));
}

TEST(BankStream, EveryCutShortBankIsRefused) {
  const std::string bank = Bank();
  for (std::size_t n = 0; n < bank.size(); ++n) {
    SCOPED_TRACE(n);
    StateChunk chunk;
    EXPECT_FALSE(Read(bank.substr(0, n), chunk));
  }
}

TEST(BankStream, ForeignOrCorruptBanksAreRefused) {
  // Offsets into Bank(): header 8 bytes, then "One" as length 3 + text.
  constexpr std::size_t kFirstLength = 8;
  constexpr std::size_t kFirstFlag = 8 + 4 + 3;
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string wrongTag = Bank();
  Patch(wrongTag, 0, 0x12345678);
  std::string otherVersion = Bank();
  Patch(otherVersion, 4, StateChunk::kChunkVersion + 1);
  std::string negativeName = Bank();
  Patch(negativeName, kFirstLength, -1);
  std::string hugeName = Bank();
  Patch(hugeName, kFirstLength, 0x7FFFFFFF);
  std::string badFlag = Bank();
  badFlag[kFirstFlag] = 2;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case kCases[] = {
      {"another tag", wrongTag},
      {"another version", otherVersion},
      {"a negative name length", negativeName},
      {"a name longer than a program name", hugeName},
      {"a flag that is neither 0 nor 1", badFlag},
      {"a NaN value", Bank("Two", nan)},
      {"an infinite value", Bank("Two", std::numeric_limits<double>::infinity())},
      {"a program name too long to store", Bank(std::string(300, 'x').c_str())},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    StateChunk chunk;
    EXPECT_FALSE(Read(c.bytes, chunk));
  }
  StateChunk chunk;
  EXPECT_FALSE(Vst3BankStream::Read(nullptr, kPrograms, kValues, chunk));
}

}  // namespace vst3
}  // namespace lumeta
