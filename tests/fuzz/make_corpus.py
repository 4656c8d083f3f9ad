#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target (corpus/<target>/) from cases of the unit tests.

Run from anywhere; it replaces the seed files it names and leaves others alone.
"""

import hashlib
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Code page indexes as list_file_fuzz.cc counts them: the five Unicode pages, the
# built-in tables in ascending order, then the system's pages.
UNICODE = [65001, 1200, 1201, 12000, 12001]
TABLES = [37, 437, 500, 737, 775, 850, 852, 855, 857, 860, 861, 862, 863, 864, 865, 866, 869,
          874, 875, 1026, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258]
SYSTEM_FIRST = {708: 0, 858: 1, 870: 2, 932: 3, 936: 4, 949: 5, 950: 6, 54936: 73}


def page_index(page):
    if page in UNICODE:
        return UNICODE.index(page)
    if page in TABLES:
        return len(UNICODE) + TABLES.index(page)
    return len(UNICODE) + len(TABLES) + SYSTEM_FIRST[page]


def write(target, seeds):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for seed in seeds:
        name = hashlib.sha1(seed).hexdigest()[:16]
        with open(os.path.join(folder, name), "wb") as f:
            f.write(seed)


def uri_seeds():
    texts = [
        "http://server/a.jpg", "HTTP://Server:8080/A.jpg", "http://server:8080/dir/a.jpg?x=1#top",
        "http://server", "http://server/?/a?b#/c?d", "http://server/%C3%a4.jpg",
        "http://server/a:b@c;d=e!$&'()*+,~_-.", "a+b-c.d9://h", "Z:",
        "http://user:pw@server:0080/", "http://:@server/", "http://a:b:c@server/",
        "http://%41:%3a!$&'()*+,;=~._-@s", "http:///a.jpg", "http://", "http://:/x",
        "http://10.0.0.1:80/", "http://" + "a" * 255 + "/", "http://[::1]:8080/a.jpg",
        "http://[1:2:3:4:5:6:7:8]/", "http://[::ffff:1.2.3.4]/", "http://[1:2:3:4:5::0.0.0.0]/",
        "http://[v12aB.!$&'()*+,;=:-._~]:/", "http://server:18446744073709551696/",
        "http://server:/a.jpg", "server:8080/a.jpg", "mailto:user@host", "urn:a:b::c",
        "http:/a//b", "server/a.jpg", "//server/a.jpg", "http://server/a b", "http://server/%4g",
        "http://[::1", "http://[1:2:3:4:5:6:7:8:9]/", "http://[::1.2.3.256]/", "http://s\xc3\xa4/",
        # Address forms alone, as the IP literal checks read them.
        "::1", "1.2.3.4", "01.2.3.4", "1:2:3:4:5:6:7::", "::ffff:1.2.3.4", "1::2::3",
    ]
    return [t.encode("latin-1") if not t.isascii() else t.encode() for t in texts]


def count_seeds():
    lines = [b"2", b" 2 ", b"(2)", b"( (2) )", b"0x2", b"0X02", b"0o2", b"010", b"- 2", b"(-2)",
             b"+2", b"2.0", b"2e0", b"1_000", b"0b10", b"-(2)", b"2)", b"two", b"2\x0b", b"2\x80",
             b"\x82" + b"2\x87", b"18446744073709551617", b"9223372036854775808",
             b"-9223372036854775809", b"0xFFFFFFFFFFFFFFFF", b"0x10", b"(7)", b"12abc", b"abc",
             b"", b'"5"', b"-3", b"12 13", b"5.0", b"1e3", b"5.", b"0x", b"0o8", b"((5)",
             b"(5))", b"\xa0 ( -0x1f ) x"]
    return lines


def list_seeds():
    example = b"2\nhttp://example.org/photos/\nhttp://mirror.example.org/photos/\na.jpg\nb.jpg\n"
    files = [
        (65001, 0x01, example),
        (65001, 0x06, example.replace(b"\n", b"\r\n")),
        (65001, 0x00, b"\n3\n\na\n   \nb\nc\nd\n\n"),
        (65001, 0x03, b"\xef\xbb\xbf1\nx\ny\n"),
        (65001, 0x05, b"1\r2\r3\r"),
        (65001, 0x02, "1\n\u00e9t\u00e9/\nf\U0001F600.jpg\n".encode()),
        (65001, 0x04, b"1\nhttp://a/\ns1\ns2\ns3\xff\n"),
        (65001, 0x45, b"1\nhttp://a/\ns1\ns2"),  # ends in a read error
        (65001, 0x07, b"0\nnever \xff read\n"),
        (65001, 0x08, b"1\nhttp://a/\n\xe2\x82"),
        (65001, 0x09, b"\x0b\n\x0c\n\xc2\xa0\n  2 \t\n"),
        (65001, 0x81, b"1\nhttp://a/\n" + b"x" * 9000 + b"\n" + b"y" * 100 + b"\n"),
        (1200, 0x01, "2\r\na/\nb/\ns\n".encode("utf-16-le")),
        (1201, 0x02, "1\na/\n\U0001F600\n".encode("utf-16-be")),
        (1200, 0x03, b"1\x00\n\x00\x00\xdc"),
        (12000, 0x03, "1\na/\ns\n".encode("utf-32-le")),
        (12001, 0x05, "1\na/\ns\n".encode("utf-32-be") + b"\x00\x00"),
        (1252, 0x01, b"1\nhttp://a/\ncaf\xe9\n\x81\n"),
        (850, 0x02, b"1\nhttp://a/\n\x82\xa0\n"),
        (37, 0x01, "1\nA\nB\n".encode("cp037")),
        (932, 0x01, "1\nhttp://a/\n\u65e5\u672c.txt\n".encode("cp932") + b"\x82"),
        (936, 0x02, "1\nhttp://a/\n\u4e2d\u6587\n".encode("gbk")),
        (950, 0x03, "1\nhttp://a/\n\u4e2d\u6587\n".encode("big5")),
        (54936, 0x01, "1\nhttp://a/\n\U0001F600\n".encode("gb18030")),
    ]
    return [bytes([page_index(p), config]) + data for p, config, data in files]


def response_seeds():
    def ok(body):
        return b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n%s" % (len(body), body)

    responses = [
        ok(b"hello"),
        b"\r\n\nHTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
        b"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone",
        b"HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 3\r\n\r\nabc",
        b"HTTP/1.1 100 Continue\r\n\r\n" + ok(b"after"),
        b"HTTP/1.1 100 A\r\n\r\nHTTP/1.1 102 B\r\n\r\nHTTP/1.1 1A1 C\r\n\r\n" + ok(b"x"),
        b"HTTP/1.1 204 No Content\r\n\r\nignored",
        b"HTTP/1.1 101 Switching\r\n\r\n",
        b"HTTP/1.1 417 Expectation Failed\r\n\r\n" + ok(b"second"),
        b"HTTP/1.1 417 E\r\nContent-Length: 2\r\n\r\nabHTTP/1.1 200 OK\r\n\r\nrest",
        b"HTTP/1.1 417 E\r\n\r\n" * 6,
        b"HTTP/1.1 600 Odd\r\n\r\n",
        b"HTTP/1.1 099 Odd\r\n\r\n",
        b"HTTP/1.1 B0A Odd\r\n\r\n",
        b"HTTP/1.1 2A0 Odd\r\n\r\nbody",
        b"HTTP/1.1 20 Short\r\n\r\n",
        b"HELLO\r\n",
        b"   \r\nHTTP/1.1 200 OK\r\n\r\n",
        b"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n",
        b"HTTP/1.1 200 OK\r\nTransfer-Encoding:  CHUNKED \r\n\r\n5;ext=1\r\nhello\r\n0\r\n\r\n",
        b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
        b"5;ext=1\r\nhello\r\n6\r\n world\r\n0\r\nX-Trailer: t\r\n\r\n",
        b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n"
        b"3\r\nabc\r\n 0\r\n\r\n",
        b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n",
        b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFF\r\nab",
        b"HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 5\r\n\r\nhello",
        b"HTTP/1.1 200 OK\r\ncontent-length: 3\r\n\r\nabcdef",
        b"HTTP/1.1 200 OK\r\nContent-Length : 3\r\n\r\nabcdef",
        b"HTTP/1.1 200 OK\r\nContent-Length: 0x10\r\n\r\n0123456789abcdef",
        b"HTTP/1.1 200 OK\r\nContent-Length: (7)\r\n\r\nsevenby",
        b"HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\n0123456789ab",
        b"HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\n",
        b"HTTP/1.1 200 OK\r\nContent-Length:\r\n\r\n",
        b'HTTP/1.1 200 OK\r\nContent-Length: "5"\r\n\r\n',
        b"HTTP/1.1 200 OK\r\nContent-Length: -3\r\n\r\nabc",
        b"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabcd",
        b"HTTP/1.1 200 OK\r\nContent-Length: 999999999999\r\n\r\n0123456789",
        b"HTTP/1.1 200 OK\r\nContent-Length: 0",
        b"HTTP/1.1 200 OK\r\n\r\nabc",
        b"HTTP/1.1 200 OK\r\n\r\nabc\r\n",
        b"HTTP/1.1 200 OK\r\nX-A: 1\r\n\t2\r\nContent-Length: 1\r\n\r\nz",
        b"HTTP/1.1 200 OK\r\n continued\r\nContent-Length: 1\r\n\r\nz",
        b"",
    ]
    # Pieces of 1 byte and a buffer of 1; pieces of 7 and a buffer of 16; one
    # piece and a large buffer; and one with a reset at the end.
    configs = [(0x00, 0x00), (0x06, 0x0F), (0x1F, 0xFF), (0x23, 0x03)]
    seeds = []
    for i, response in enumerate(responses):
        b0, b1 = configs[i % len(configs)]
        seeds.append(bytes([b0, b1]) + response)
    return seeds


def directory_seeds():
    words = ["out", "out/", "a/b/c", "./x/../y", "d:/data/out", "e:", "d:rel", "/srv/out",
             "//host/share/out", "", ".", "a\\b", "a//b///", "a/./b/.", "../..", "/", "\\\\host",
             "//?/UNC/host/share/x", "//?/unc/h", "//?/c:/x", "1:/x", "x/c:/y", "./c:/y", "x/c:y"]
    return [w.encode() for w in words]


def main():
    write("uri", uri_seeds())
    write("count", count_seeds())
    write("list_file", list_seeds())
    write("response", response_seeds())
    write("directory_list", directory_seeds())


if __name__ == "__main__":
    main()
