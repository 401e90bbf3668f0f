// A stand-in for the speech service, for the tests: it listens on the Unix socket it is given,
// answers the speech protocol's commands as the service would, and appends each message it is
// asked to say to the record file, one line each: the priority set for it, a tab, the text.
// Usage: speech_stand_in SOCKET RECORD   (ends at SIGTERM; the socket must not exist yet)
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>

static bool answer(int fd, const char *text) {
    const size_t n = strlen(text);
    return write(fd, text, n) == (ssize_t)n;
}

// One client's commands, line by line, until it goes.
static void serve(int fd, FILE *record) {
    std::string pending, priority = "text", message;
    bool data = false;
    int queued = 0;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) return;
        pending.append(buffer, (size_t)got);
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (data) {
                if (line == ".") {
                    data = false;
                    fprintf(record, "%s\t%s\n", priority.c_str(), message.c_str());
                    fflush(record);
                    char reply[64];
                    snprintf(reply, sizeof reply, "225-%d\r\n225 OK MESSAGE QUEUED\r\n", ++queued);
                    if (!answer(fd, reply)) return;
                } else {
                    if (line.compare(0, 2, "..") == 0) line.erase(0, 1);
                    message += (message.empty() ? "" : " ") + line;
                }
                continue;
            }
            std::string upper = line;
            for (char &c : upper)
                c = (char)toupper((unsigned char)c);
            bool ok = true;
            if (upper == "SPEAK") {
                data = true;
                message.clear();
                ok = answer(fd, "230 OK RECEIVING DATA\r\n");
            } else if (upper.compare(0, 18, "SET SELF PRIORITY ") == 0) {
                priority = line.substr(18);
                for (char &c : priority)
                    c = (char)tolower((unsigned char)c);
                ok = answer(fd, "202 OK PRIORITY SET\r\n");
            } else if (upper == "QUIT") {
                answer(fd, "231 HAPPY HACKING\r\n");
                return;
            } else if (upper.compare(0, 6, "CANCEL") == 0) {
                fprintf(record, "cancel\t\n");
                fflush(record);
                ok = answer(fd, "210 OK CANCELED\r\n");
            } else {
                ok = answer(fd, "200 OK\r\n");
            }
            if (!ok) return;
        }
    }
}

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: speech_stand_in SOCKET RECORD\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    FILE *record = fopen(argv[2], "a");
    if (!record) {
        perror(argv[2]);
        return 1;
    }
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (strlen(argv[1]) >= sizeof address.sun_path) {
        fprintf(stderr, "speech_stand_in: the socket's path is too long\n");
        return 1;
    }
    strcpy(address.sun_path, argv[1]);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    if (listener < 0 || bind(listener, (struct sockaddr *)&address, sizeof address) != 0 ||
        listen(listener, 4) != 0) {
        perror(argv[1]);
        return 1;
    }
    for (;;) {
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0) continue;
        serve(client, record);
        close(client);
    }
}
