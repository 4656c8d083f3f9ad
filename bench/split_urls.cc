// Splits a UTF-8 URL list file as a run does and prints how many lines each list
// got and how long it took. Usage: bench_split_urls LIST_FILE

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "codepage/decoder.h"
#include "failure/failure.h"
#include "listfile/list_file.h"
#include "platform/input_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::printf("usage: bench_split_urls LIST_FILE\n");
    return 2;
  }
  const std::string path = argv[1];
  try {
    std::unique_ptr<sorvane::Decoder> decoder = sorvane::makeDecoder(65001);
    if (!decoder) {
      std::printf("no decoder for code page 65001\n");
      return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    sorvane::ListFile list(sorvane::openInputFile(path), std::move(decoder), path);
    const int64_t prefixes = list.prefixCount();
    const size_t suffixes = list.suffixes().size();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("prefix lines %lld, suffix lines %zu, %.3f s\n", static_cast<long long>(prefixes),
                suffixes, took.count());
  } catch (const sorvane::Failure& failure) {
    std::printf("failed: %s\n", failure.text().c_str());
    return 1;
  }
  return 0;
}
