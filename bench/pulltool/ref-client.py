#!/usr/bin/python3
"""ref: the least a correct POP3-to-SMTP client must do, as the pull benchmark's peer.

  /usr/bin/python3 ref-client.py POP3-HOST USER SMTP-HOST RECIPIENT     (password in OSKELT_PASSWORD)

It signs on to the POP3 server on port 110 and to the SMTP server on port 25, and for every message:
RETR it whole, MAIL FROM the address of its From: field, RCPT TO the recipient, DATA with the lines as
POP3 sent them (their dot-stuffing is SMTP's too, and so is their end line), and DELE only after the SMTP
server's 250. QUIT to both at the end. SMTP forbids a CR or LF that is not part of a CR LF, so a message
holding one is left in the mailbox; that check runs over the whole message at once. Reads through a
buffer and sends each message in one call: what any sensible client does, and nothing more (no repair
of line ends, no bounds).
"""

import os
import socket
import sys


class Failure(Exception):
    pass


def connect(host, port):
    connection = socket.create_connection((host, port))
    connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    return connection, connection.makefile("rb", buffering=65536)


def pop_reply(reader):
    line = reader.readline()
    if not line.startswith(b"+OK"):
        raise Failure(f"POP3 server said {line!r}")
    return line


def smtp_reply(reader, expected):
    while True:
        line = reader.readline()
        if len(line) < 4 or line[3:4] != b"-":
            break
    if line[:3] != expected:
        raise Failure(f"SMTP server said {line!r}, not {expected.decode()}")


def sender_of(lines):
    for line in lines:
        if line == b"\r\n":
            break
        if line[:5].lower() == b"from:":
            value = line[5:].strip()
            if b"<" in value:
                value = value.split(b"<", 1)[1].split(b">", 1)[0]
            return value.split()[0] if value.split() else b""
    return b""


def has_bare_line_ends(data):
    pairs = data.count(b"\r\n")
    return data.count(b"\r") != pairs or data.count(b"\n") != pairs


def main():
    pop_host, user, smtp_host, recipient = sys.argv[1:5]
    password = os.environ["OSKELT_PASSWORD"]
    pop, pop_in = connect(pop_host, 110)
    pop_reply(pop_in)
    pop.sendall(f"USER {user}\r\n".encode())
    pop_reply(pop_in)
    pop.sendall(f"PASS {password}\r\n".encode())
    pop_reply(pop_in)
    pop.sendall(b"STAT\r\n")
    count = int(pop_reply(pop_in).split()[1])

    smtp, smtp_in = connect(smtp_host, 25)
    smtp_reply(smtp_in, b"220")
    smtp.sendall(b"HELO ref.bench\r\n")
    smtp_reply(smtp_in, b"250")
    for number in range(1, count + 1):
        pop.sendall(f"RETR {number}\r\n".encode())
        pop_reply(pop_in)
        lines = []
        while True:
            line = pop_in.readline()
            if not line:
                raise Failure("POP3 server closed inside a message")
            lines.append(line)
            if line == b".\r\n":
                break
        data = b"".join(lines)
        if has_bare_line_ends(data):
            continue
        smtp.sendall(b"MAIL FROM: <" + sender_of(lines) + b">\r\n")
        smtp_reply(smtp_in, b"250")
        smtp.sendall(f"RCPT TO: <{recipient}>\r\n".encode())
        smtp_reply(smtp_in, b"250")
        smtp.sendall(b"DATA\r\n")
        smtp_reply(smtp_in, b"354")
        smtp.sendall(data)
        smtp_reply(smtp_in, b"250")
        pop.sendall(f"DELE {number}\r\n".encode())
        pop_reply(pop_in)
    smtp.sendall(b"QUIT\r\n")
    smtp_reply(smtp_in, b"221")
    pop.sendall(b"QUIT\r\n")
    pop_reply(pop_in)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        sys.exit(f"ref: {failure}")
