#pragma once
// Plain sockets of the simulated panel and its fronts: bound to loopback (or, for the
// discovery's broadcast listener, to any address), no Qt objects, any thread.
#include <QString>

namespace kyr::sim {

// A socket of `type` (SOCK_STREAM or SOCK_DGRAM) bound to `address` (empty: any address)
// and `port` (0: a free one); a stream socket also listens. -1 with the reason on failure.
int BindSocket(int type, const QString& address, quint16 port, QString* error, int backlog = 4);
// A listening stream socket on 127.0.0.1.
int ListenOnLoopback(quint16 port, QString* error, int backlog = 4);
// The port a socket is bound to.
quint16 BoundPort(int fd);
// The next connection of a listening socket, with Nagle's delay off; -1 when none came
// within waitMs.
int AcceptWithin(int listenFd, int waitMs);

} // namespace kyr::sim
