/*
 * Carries out one run in strict phases: open the list, download every URL into memory, then work
 * out the paths and write the files. Since the bodies are held until all downloads are done, a
 * failed download throws before any output is written. The same list object supplies the URLs
 * first and the suffixes and prefix count for the paths afterwards.
 */
#include "app/run.h"

#include "app/fetch.h"
#include "codepage/decoder.h"
#include "codepage/encoder.h"
#include "failure/failure.h"
#include "listfile/list_file.h"
#include "listfile/url_sequence.h"
#include "names/output_paths.h"
#include "output/output_phase.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/input_file.h"
#include "platform/standard_streams.h"
#include "platform/system_error.h"
#include "platform/tcp.h"

namespace sorvane {

void run(const std::vector<std::string>& words) {
  if (words.size() < 2) throw Failure::callSite("Not enough arguments!", 34, 21);
  const std::string& listPath = words[0];
  const std::string& directoryWord = words[1];

  std::unique_ptr<InputFile> file = openInputFile(listPath);
  // Asked for after the open, so an unreadable list file is reported ahead of an unsupported code
  // page.
  const uint32_t codePage = runCodePage();
  std::unique_ptr<Decoder> decoder = makeDecoder(codePage);
  // A code page this system cannot convert fails the open, as an unknown one would.
  if (!decoder) throw systemFailure(listPath, "openFile", invalidArgumentErrorCode());
  ListFile list(std::move(file), std::move(decoder), listPath);

  UrlSequence urls(list);
  std::vector<Body> bodies = fetchAll(urls, openTcpConnection);

  const std::string directoryText = outputDirectoryText(directoryWord);
  // With no prefix, suffixes() reads nothing after the count line.
  const std::vector<std::string> paths =
      outputPaths(directoryText, list.suffixes(), list.prefixCount());
  writeOutputs(systemFileSystem(), directoryText, paths, std::move(bodies));
  writeStandardOutput(encodeText(codePage, "Done!\r\n"));
}

}  // namespace sorvane
