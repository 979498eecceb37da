/* A server that accepts connections on 127.0.0.1 and never answers: a model download that
 * never ends. Prints its port, then "accepted" for every connection, and holds them open.
 *   silent_server */
#include <netinet/in.h>
#include <stdio.h>
#include <sys/socket.h>
#include <unistd.h>

int main(void)
{
    int server = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address = {0};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (server < 0 || bind(server, (struct sockaddr*)&address, sizeof address) < 0 || listen(server, 8) < 0 ||
        getsockname(server, (struct sockaddr*)&address, &length) < 0) {
        perror("silent_server");
        return 1;
    }
    printf("%d\n", ntohs(address.sin_port));
    fflush(stdout);
    for (;;) {
        if (accept(server, NULL, NULL) >= 0) {
            printf("accepted\n");
            fflush(stdout);
        }
    }
}
