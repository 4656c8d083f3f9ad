#include "names/directory_list.h"

#include <algorithm>

#include "text/ascii.h"

namespace sorvane {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

size_t skipSeparators(std::string_view path, size_t pos) {
  while (pos < path.size() && isSeparator(path[pos])) ++pos;
  return pos;
}

size_t skipName(std::string_view path, size_t pos) {
  while (pos < path.size() && !isSeparator(path[pos])) ++pos;
  return pos;
}

constexpr size_t kNoDrive = std::string_view::npos;

// The end of a drive letter, its ":" and the separators after them, starting at `pos`.
size_t letterDriveEnd(std::string_view path, size_t pos) {
  if (path.size() - pos < 2 || !isAsciiLetter(path[pos]) || path[pos + 1] != ':') return kNoDrive;
  return skipSeparators(path, pos + 2);
}

bool startsWithDevicePrefix(std::string_view path) {
  return path.size() >= 4 && isSeparator(path[0]) && isSeparator(path[1]) && path[2] == '?' &&
         isSeparator(path[3]);
}

// The length of the drive that `path` begins with: a letter and ":", a device
// path ("\\?\UNC\server\" or "\\?\c:"), or a share ("\\server\"); 0 for none.
size_t driveLength(std::string_view path) {
  if (size_t end = letterDriveEnd(path, 0); end != kNoDrive) return end;
  if (startsWithDevicePrefix(path)) {
    if (path.size() >= 8 && equalsIgnoringCase(path.substr(4, 3), "UNC") && isSeparator(path[7])) {
      return skipSeparators(path, skipName(path, 8));
    }
    if (size_t end = letterDriveEnd(path, 4); end != kNoDrive) return end;
  }
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    return skipSeparators(path, skipName(path, 2));
  }
  return 0;
}

// A drive letter and ":" with nothing after them, alone or behind "\\?\": what
// follows such a drive is relative to it and goes on without a separator.
bool isBareLetterDrive(std::string_view path) {
  if (path.size() == 2) return letterDriveEnd(path, 0) == 2;
  return path.size() == 6 && startsWithDevicePrefix(path) && letterDriveEnd(path, 4) == 6;
}

// The components of the part after the drive; leading separators become the root "\".
std::vector<std::string_view> componentsOf(std::string_view rest) {
  std::vector<std::string_view> components;
  size_t pos = 0;
  if (!rest.empty() && isSeparator(rest[0])) {
    components.push_back("\\");
    pos = skipSeparators(rest, 0);
  }
  while (pos < rest.size()) {
    const size_t end = skipName(rest, pos);
    components.push_back(rest.substr(pos, end - pos));
    pos = skipSeparators(rest, end);
  }
  return components;
}

// `head` and `tail` with one "\" between them, unless `head` already ends in a
// separator or is a drive letter alone (a drive-relative path goes on directly).
std::string joinPath(std::string_view head, std::string_view tail) {
  if (head.empty() || (!tail.empty() && isSeparator(tail.front()))) return std::string(tail);
  if (tail.empty()) return std::string(head);
  std::string joined(head);
  if (!isSeparator(head.back()) && !isBareLetterDrive(head)) joined += '\\';
  joined += tail;
  return joined;
}

// The path with "." components removed and "\" as its separator. A later
// component that looks like a drive ("c:") is an ordinary name: on this system
// it names a directory inside the path, so it neither discards the components
// before it nor joins the next one without a separator.
std::string normalised(std::string_view path, DriveLetterCase letterCase) {
  const size_t driveEnd = driveLength(path);
  std::string drive(path.substr(0, driveEnd));
  // Where file names are case-sensitive the drive letter keeps its case, so
  // that the list names the directory the output paths name.
  if (letterCase == DriveLetterCase::kUpper && letterDriveEnd(drive, 0) != kNoDrive) {
    drive[0] = asciiUpper(drive[0]);
  }
  std::replace(drive.begin(), drive.end(), '/', '\\');
  const std::string_view rest = path.substr(driveEnd);

  // Right after a bare drive a "." belongs to the first name here ("o:." is a
  // directory of its own), so only later ones fall away.
  bool glued = isBareLetterDrive(drive);
  std::string joined;
  for (std::string_view component : componentsOf(rest)) {
    const bool kept = component != "." || glued;
    glued = false;
    if (!kept) continue;
    if (!joined.empty() && !isSeparator(joined.back())) joined += '\\';
    joined += component;
  }

  std::string result;
  if (drive.empty() && joined.empty()) {
    result = ".";
  } else if (drive.empty()) {
    result = joined;
  } else if (joined.empty()) {
    result = drive;
  } else {
    result = joinPath(drive, joined);
  }

  const bool restEndsInDirectory =
      !rest.empty() && (isSeparator(rest.back()) || (rest.back() == '.' && rest.size() >= 2 &&
                                                     isSeparator(rest[rest.size() - 2])));
  if (restEndsInDirectory && !isSeparator(result.back()) && !isBareLetterDrive(drive))
    result += '\\';
  return result;
}

}  // namespace

std::vector<std::string> directoryList(std::string_view directoryText, DriveLetterCase letterCase) {
  // An empty word (typically an unset variable) names no directory: it stands for
  // the empty path, whose creation fails, and never for the root.
  if (directoryText == "/") return {std::string()};
  const std::string path = normalised(directoryText, letterCase);
  const size_t driveEnd = driveLength(path);

  std::vector<std::string> prefixes;
  if (driveEnd > 0) prefixes.emplace_back(path.substr(0, driveEnd));
  for (std::string_view component : componentsOf(std::string_view(path).substr(driveEnd))) {
    if (prefixes.empty()) {
      prefixes.emplace_back(component);
    } else {
      prefixes.push_back(joinPath(prefixes.back(), component));
    }
  }
  std::reverse(prefixes.begin(), prefixes.end());
  return prefixes;
}

std::string directoryTestPath(std::string_view path) {
  const size_t driveEnd = driveLength(path);
  if (driveEnd > 0 && driveEnd == path.size()) {
    std::string adjusted(path);
    if (!isSeparator(adjusted.back())) adjusted += '\\';
    return adjusted;
  }
  size_t end = path.size();
  while (end > 0 && isSeparator(path[end - 1])) --end;
  // A path of separators alone is the root and keeps one of them.
  if (end == 0 && !path.empty()) return std::string(path.substr(path.size() - 1));
  return std::string(path.substr(0, end));
}

}  // namespace sorvane
