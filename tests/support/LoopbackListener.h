#pragma once
// For tests that prove nothing reaches the network.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

// A listening socket on the loopback address that counts the connections made to it.
class LoopbackListener {
public:
    LoopbackListener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 4);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackListener() { ::close(fd_); }
    int port() const { return port_; }
    int connections()
    {
        int count = 0;
        for (int c; (c = ::accept(fd_, nullptr, nullptr)) >= 0; ++count)
            ::close(c);
        return count;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace testsupport
