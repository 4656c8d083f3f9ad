/* The least a sequential HTTP client can do: for each "host port path" line of its
 * input, connect, send one GET, receive until the server closes, close. Without an
 * output directory it writes nothing: the floor of the network alone. With one, it
 * also writes each response's body (what follows the first empty line) to
 * DIR/<line number>: the floor of a client that stores what it downloads.
 * Usage: minimal_client LIST [DIR] */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
  FILE* in = argc > 1 ? fopen(argv[1], "r") : stdin;
  if (in == NULL) return 2;
  const char* dir = argc > 2 ? argv[2] : NULL;
  if (dir != NULL && mkdir(dir, 0777) != 0) return 2;
  static char buffer[1 << 16];
  char host[256], path[4096], name[4200];
  int port;
  for (long line = 0; fscanf(in, "%255s %d %4095s", host, &port, path) == 3; ++line) {
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons((unsigned short)port);
    if (inet_pton(AF_INET, host, &address.sin_addr) != 1) return 2;
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0 || connect(fd, (struct sockaddr*)&address, sizeof address) != 0) return 1;
    int n =
        snprintf(buffer, sizeof buffer,
                 "GET %s HTTP/1.1\r\nHost: %s:%d\r\nConnection: close\r\n\r\n", path, host, port);
    if (send(fd, buffer, (size_t)n, 0) != n) return 1;
    int out = -1;
    if (dir != NULL) {
      snprintf(name, sizeof name, "%s/%ld", dir, line);
      out = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (out < 0) return 1;
    }
    ssize_t got;
    int matched = 0; /* bytes of "\r\n\r\n" seen at the end of the head so far */
    while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0) {
      ssize_t at = 0;
      while (matched < 4 && at < got) {
        const char c = buffer[at++];
        matched = c == "\r\n\r\n"[matched] ? matched + 1 : c == '\r' ? 1 : 0;
      }
      if (out >= 0 && at < got && write(out, buffer + at, (size_t)(got - at)) != got - at) return 1;
    }
    if (out >= 0) close(out);
    close(fd);
  }
  return 0;
}
