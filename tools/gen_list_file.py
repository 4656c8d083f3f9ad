#!/usr/bin/env python3
"""Writes a URL list file for the splitting benchmark.

Usage: tools/gen_list_file.py PATH [SUFFIX_LINES]

The file holds a count line of 1, one prefix and SUFFIX_LINES suffix lines
(1,000,000 by default, about 20 MB) of UTF-8 text. A few lines carry non-ASCII
characters, CR LF ends, surrounding blanks or a blank line after them, so the
reader's slower paths are part of the measurement too. The output is the same
for the same arguments.
"""

import sys

TAGS = ["abc", "img", "raw", "th\u00e9", "x-y", "\u65e5\u672c", "zz9"]


def lines(count):
    for i in range(count):
        tag = TAGS[i % len(TAGS)]
        line = f"img/{i:07d}-{tag}.png"
        if i % 97 == 0:
            line = "  " + line + "\t"
        end = "\r\n" if i % 5 == 0 else "\n"
        if i % 1009 == 0:
            end += " \n"
        yield line + end


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    count = int(sys.argv[2]) if len(sys.argv) == 3 else 1000000
    with open(sys.argv[1], "w", encoding="utf-8", newline="") as out:
        out.write("1\nhttp://127.0.0.1:8080/files/\n")
        batch = []
        for line in lines(count):
            batch.append(line)
            if len(batch) == 10000:
                out.write("".join(batch))
                batch.clear()
        out.write("".join(batch))


if __name__ == "__main__":
    main()
