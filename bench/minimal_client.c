/* The least a sequential HTTP client can do: for each "host port path" line of its
 * input, connect, send one GET, receive until the server closes, close. It writes
 * nothing; it is the floor that the benchmark measures the real clients against. */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

int main(int argc, char** argv) {
  FILE* in = argc > 1 ? fopen(argv[1], "r") : stdin;
  if (in == NULL) return 2;
  static char buffer[1 << 16];
  char host[256], path[4096];
  int port;
  while (fscanf(in, "%255s %d %4095s", host, &port, path) == 3) {
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons((unsigned short)port);
    if (inet_pton(AF_INET, host, &address.sin_addr) != 1) return 2;
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0 || connect(fd, (struct sockaddr*)&address, sizeof address) != 0) return 1;
    int n = snprintf(buffer, sizeof buffer,
                     "GET %s HTTP/1.1\r\nHost: %s:%d\r\nConnection: close\r\n\r\n", path, host, port);
    if (send(fd, buffer, (size_t)n, 0) != n) return 1;
    while (recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
    close(fd);
  }
  return 0;
}
