/*
 * Opens IPv4 sockets and accepts clients with a time limit. Descriptors are handed to the caller,
 * who must close them; failures come back as -1, or as port 0 from the port query. Binding to port
 * 0 lets the system choose a free port, which BoundPort then reads back.
 */
#include "sim/sim_sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kyr::sim {

int BindSocket(int type, const QString& address, quint16 port, QString* error, int backlog) {
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = QStringLiteral("socket: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (address.isEmpty()) a.sin_addr.s_addr = htonl(INADDR_ANY);
    else ::inet_pton(AF_INET, address.toLatin1().constData(), &a.sin_addr);
    // Only stream sockets go on to listen; a failure there is also reported under "bind:".
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        (type == SOCK_STREAM && ::listen(fd, backlog) != 0)) {
        // The text is built before close, which may overwrite errno.
        if (error) *error = QStringLiteral("bind: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return -1;
    }
    return fd;
}

int ListenOnLoopback(quint16 port, QString* error, int backlog) {
    return BindSocket(SOCK_STREAM, QStringLiteral("127.0.0.1"), port, error, backlog);
}

quint16 BoundPort(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
    return ntohs(a.sin_port);
}

int AcceptWithin(int listenFd, int waitMs) {
    pollfd pfd{listenFd, POLLIN, 0};
    // A timeout and a poll error both give -1; a negative waitMs waits without limit.
    if (::poll(&pfd, 1, waitMs) <= 0) return -1;
    const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return -1;
    const int one = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return client;
}

} // namespace kyr::sim
