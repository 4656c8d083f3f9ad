/*
 * Runs a simulated download loop over the sequence that joinURLs makes from a ListFile, and checks
 * the URLs, their order and how much of the list each one needed. The prefixes form the outer loop
 * and the suffixes the inner one. During the first prefix the suffixes are read step by step;
 * moving past its last URL requires the end of the file, and later prefixes use what has been
 * read. A fault in the list therefore ends the loop only after the URLs that come before it.
 */
#include "listfile/url_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"

namespace sorvane::testing {
namespace {

// How far the list had been read when a download began.
struct Download {
  std::string url;
  size_t bytesRead;
  bool endSeen;
  // Lets whole vectors of downloads be compared at once, so a wrong URL and a wrong read position
  // both fail the test.
  bool operator==(const Download&) const = default;
};

// GoogleTest uses this operator to print a download when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Download& d) {
  return out << "{" << d.url << ", " << d.bytesRead << (d.endSeen ? ", end" : "") << "}";
}

struct LoopRecord {
  std::vector<Download> downloads;
  size_t bytesReadAtEnd = 0;
  bool endSeenAtEnd = false;
  std::string failure;  // the failure text that ended the loop, if any
};

// The download loop: asks for a URL, "downloads" it, asks for the next. Reads come
// one byte at a time, so the trace shows exactly how far each demand reached.
LoopRecord runDownloads(const std::string& bytes) {
  // Declared before the list, so it is still there when the list's file is destroyed and writes to
  // it.
  FileTrace trace;
  ListFile list(std::make_unique<FakeFile>(bytes, trace, 1), std::make_unique<ByteDecoder>(),
                "list.txt");
  UrlSequence urls = joinURLs(list);
  LoopRecord run;
  try {
    // The guard ends a sequence that never finishes after 1000 URLs; the comparison of the results
    // then fails.
    for (int guard = 0; guard < 1000; ++guard) {
      std::optional<std::string> url = urls.next();
      if (!url) break;
      // The trace is sampled after next has returned, so it includes the reading done for this
      // very URL.
      run.downloads.push_back({*url, trace.delivered, trace.endSeen});
    }
  } catch (const Failure& failure) {
    run.failure = failure.text();
  }
  // Taken after the catch, so the final position is recorded for a loop that failed as well.
  run.bytesReadAtEnd = trace.delivered;
  run.endSeenAtEnd = trace.endSeen;
  return run;
}

TEST(UrlSequence, EveryPrefixWithEverySuffixInOrder) {
  const LoopRecord run = runDownloads("2\nA\nB\n1.jpg\n2.jpg\n");
  std::vector<std::string> urls;
  for (const Download& d : run.downloads) urls.push_back(d.url);
  EXPECT_EQ(urls, (std::vector<std::string>{"A1.jpg", "A2.jpg", "B1.jpg", "B2.jpg"}));
  EXPECT_EQ(run.failure, "");
}

TEST(UrlSequence, JoinsWithoutChangingEitherPart) {
  const LoopRecord run = runDownloads("2\nhttp://h/\nhttp://h\n/a b.jpg?q=1#f\nx\nx\n");
  std::vector<std::string> urls;
  for (const Download& d : run.downloads) urls.push_back(d.url);
  EXPECT_EQ(urls, (std::vector<std::string>{"http://h//a b.jpg?q=1#f", "http://h/x", "http://h/x",
                                            "http://h/a b.jpg?q=1#f", "http://hx", "http://hx"}));
}

// Before download j the list has been read to the end of suffix line j; after the
// first prefix's last URL, to its end; later prefixes read nothing.
TEST(UrlSequence, ListIsReadOnlyAsFarAsTheDownloadsNeed) {
  const std::string head = "2\nA\nB\n";
  const std::string text = head + "s1\n\ns2\ns3\n\n\n";
  // The head has 6 bytes, so the marks are 9, 13 and 16; the step to s2 is 4 because it includes
  // the blank line before it. The whole text has 18 bytes, and Bs1 already needs them all, since
  // only the end shows that no suffix follows s3.
  const size_t afterS1 = head.size() + 3, afterS2 = afterS1 + 4, afterS3 = afterS2 + 3;
  const LoopRecord run = runDownloads(text);
  const std::vector<Download> expected = {
      {"As1", afterS1, false},    {"As2", afterS2, false},    {"As3", afterS3, false},
      {"Bs1", text.size(), true}, {"Bs2", text.size(), true}, {"Bs3", text.size(), true},
  };
  EXPECT_EQ(run.downloads, expected);
  EXPECT_EQ(run.failure, "");
}

TEST(UrlSequence, OnePrefixReadsTheEndBeforeTheLoopEnds) {
  const std::string text = "1\nP\na\nb\n \n";
  const LoopRecord run = runDownloads(text);
  const std::vector<Download> expected = {{"Pa", 6, false}, {"Pb", 8, false}};
  EXPECT_EQ(run.downloads, expected);
  EXPECT_EQ(run.bytesReadAtEnd, text.size());
  EXPECT_TRUE(run.endSeenAtEnd);
}

TEST(UrlSequence, NoUrls) {
  struct Case {
    const char* name;
    std::string bytes;
    size_t bytesRead;  // how far the list was read
  };
  // With a count of zero or less, reading stops after the count line, even when its sign stands
  // apart as in "- 3". In the other cases the search for a first suffix runs to the end of the
  // file.
  const Case cases[] = {
      {"count 0 reads nothing after the count line", "0\nA\n\x81\n", 2},
      {"negative count", "- 3\nA\nb\n", 4},
      {"count but no line after it", "1\n\n", 3},
      {"fewer lines than the count", "3\nA\nB\n", 6},
      {"as many lines as the count", "1\nA\n", 4},
  };
  for (const Case& c : cases) {
    const LoopRecord run = runDownloads(c.bytes);
    EXPECT_TRUE(run.downloads.empty()) << c.name;
    EXPECT_EQ(run.failure, "") << c.name;
    EXPECT_EQ(run.bytesReadAtEnd, c.bytesRead) << c.name;
  }
}

TEST(UrlSequence, FaultsSurfaceAfterTheDownloadsBeforeThem) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> downloaded;
    std::string failure;
  };
  const std::string invalid = "list.txt: hGetContents: invalid argument (invalid byte sequence)";
  // In the second case both suffixes of P are delivered but none of Q's: before going on to Q the
  // sequence looks for a third suffix and meets the bad byte. A bad prefix lies in the head, so it
  // stops the loop before the first URL.
  const Case cases[] = {
      {"undecodable third suffix", "1\nP\ns1\ns2\ns3\x81\n", {"Ps1", "Ps2"}, invalid},
      {"undecodable bytes after the last suffix", "2\nP\nQ\ns1\ns2\n\x81", {"Ps1", "Ps2"}, invalid},
      {"undecodable prefix", "2\nP\nQ\x81\ns1\n", {}, invalid},
      {"count not an integer", "1 2\nP\ns1\n", {}, "Prelude.read: no parse"},
      {"no count line",
       "  \n",
       {},
       "sorvane:(39,1)-(40,45): Non-exhaustive patterns in function splitURLs\n"},
  };
  for (const Case& c : cases) {
    const LoopRecord run = runDownloads(c.bytes);
    std::vector<std::string> urls;
    for (const Download& d : run.downloads) urls.push_back(d.url);
    EXPECT_EQ(urls, c.downloaded) << c.name;
    EXPECT_EQ(run.failure, c.failure) << c.name;
  }
}

}  // namespace
}  // namespace sorvane::testing
