#!/usr/bin/python3
"""A scriptable SMTP server for tests, on loopback, without TLS: it records what it is sent and can be
told to refuse chosen commands, to ask for authentication, or to fail in the middle of a mailbox.

Run it with Debian's interpreter (python3-aiosmtpd belongs to it):

  /usr/bin/python3 smtp-recorder.py --port PORT [options]

  --host ADDRESS           address to listen on (default 127.0.0.1)
  --port PORT              port to listen on (required)
  --record DIR             keep every accepted message in DIR as NNNNNN.eml (the content exactly as
                           received, dot-stuffing removed, CR LF line ends) and NNNNNN.env, written after
                           the .eml and never partial: one "key value" line each for helo, mail_from,
                           rcpt_to (one per recipient) and auth_user (when the session authenticated)
  --log FILE               append every command line received, one per line ("MAIL FROM:<a>", "RSET",
                           "AUTH PLAIN"; the arguments of AUTH are never written)
  --refuse VERB[:MATCH]=REPLY
                           answer VERB with REPLY (for example "RCPT:nobody@=550 5.1.1 no such user");
                           VERB is HELO, EHLO, MAIL, RCPT, DATA (the command) or CONTENT (the reply after
                           the data); MATCH, when given, must occur in the command's argument (for
                           CONTENT: in the message); may be repeated
  --die-after N            after N accepted messages, the next message's end kills this server
                           (SIGKILL) before it answers
  --stall-after N          after N accepted messages, the next message's end is never answered
  --auth-user USER         offer AUTH and accept USER ...
  --auth-password PASSWORD ... with PASSWORD
  --auth-methods LIST      the methods offered, comma-separated, of PLAIN, LOGIN, CRAM-MD5
                           (default: all three)
  --auth-required          refuse MAIL before a successful AUTH
  --hostname NAME          the name in the greeting (default korvane-recorder)

It prints nothing; the port accepting connections means it is ready. SIGTERM ends it.
"""

import argparse
import asyncio
import hmac
import logging
import os
import secrets
import signal
import sys
import time
import warnings

from aiosmtpd.smtp import MISSING, SMTP, AuthResult, LoginPassword


def parse_arguments():
    parser = argparse.ArgumentParser(description="Scriptable recording SMTP server for tests")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--record")
    parser.add_argument("--log")
    parser.add_argument("--refuse", action="append", default=[])
    parser.add_argument("--die-after", type=int)
    parser.add_argument("--stall-after", type=int)
    parser.add_argument("--auth-user")
    parser.add_argument("--auth-password", default="")
    parser.add_argument("--auth-methods", default="PLAIN,LOGIN,CRAM-MD5")
    parser.add_argument("--auth-required", action="store_true")
    parser.add_argument("--hostname", default="korvane-recorder")
    options = parser.parse_args()
    refusals = []
    for rule in options.refuse:
        head, sep, reply = rule.partition("=")
        verb, _, match = head.partition(":")
        if not sep or not reply[:3].isdigit():
            parser.error(f"--refuse needs VERB[:MATCH]=REPLY with a numeric reply: {rule!r}")
        refusals.append((verb.upper(), match, reply))
    options.refusals = refusals
    return options


class Recorder:
    """The handler: keeps accepted messages and plays the failures it was asked for."""

    def __init__(self, options):
        self.options = options
        self.accepted = 0
        if options.record:
            os.makedirs(options.record, exist_ok=True)

    def refusal(self, verb, text):
        for rule_verb, match, reply in self.options.refusals:
            if rule_verb == verb and (not match or match in text):
                return reply
        return None

    def log(self, line):
        if self.options.log:
            with open(self.options.log, "a", encoding="utf-8", errors="surrogateescape") as out:
                out.write(line + "\n")

    async def handle_HELO(self, server, session, envelope, hostname):
        reply = self.refusal("HELO", hostname)
        if reply:
            return reply
        session.host_name = hostname
        return f"250 {server.hostname}"

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        reply = self.refusal("EHLO", hostname)
        if reply:
            return [reply]
        session.host_name = hostname
        if self.options.auth_user is None:
            responses = [r for r in responses if not r.startswith("250-AUTH")]
        return responses

    async def handle_MAIL(self, server, session, envelope, address, options):
        reply = self.refusal("MAIL", address)
        if reply:
            return reply
        envelope.mail_from = address
        envelope.mail_options.extend(options)
        return "250 2.1.0 OK"

    async def handle_RCPT(self, server, session, envelope, address, options):
        reply = self.refusal("RCPT", address)
        if reply:
            return reply
        envelope.rcpt_tos.append(address)
        return "250 2.1.5 OK"

    async def handle_DATA(self, server, session, envelope):
        content = envelope.original_content or b""
        reply = self.refusal("CONTENT", content.decode("utf-8", "surrogateescape"))
        if reply:
            return reply
        if self.options.die_after is not None and self.accepted >= self.options.die_after:
            os.kill(os.getpid(), signal.SIGKILL)
        if self.options.stall_after is not None and self.accepted >= self.options.stall_after:
            await asyncio.sleep(24 * 3600)
        self.accepted += 1
        if self.options.record:
            self.keep(self.accepted, session, envelope, content)
        return "250 2.0.0 OK recorded"

    def keep(self, number, session, envelope, content):
        base = os.path.join(self.options.record, f"{number:06d}")
        write_whole(base + ".eml", content)
        lines = [f"helo {session.host_name or ''}", f"mail_from {envelope.mail_from or ''}"]
        lines += [f"rcpt_to {address}" for address in envelope.rcpt_tos]
        if session.authenticated and session.auth_data is not None:
            login = getattr(session.auth_data, "login", b"") or b""
            lines.append("auth_user " + login.decode("utf-8", "surrogateescape"))
        write_whole(base + ".env", ("\n".join(lines) + "\n").encode("utf-8", "surrogateescape"))

    async def auth_CRAM__MD5(self, server, args):
        if len(args) > 1:
            await server.push("501 5.5.2 CRAM-MD5 takes no initial response")
            return AuthResult(success=False, handled=True)
        challenge = f"<{secrets.randbelow(10**9)}.{int(time.time())}@{server.hostname}>".encode()
        response = await server.challenge_auth(challenge)
        if response is MISSING:
            return AuthResult(success=False, handled=True)
        user, _, digest = response.rpartition(b" ")
        expected = hmac.new(self.options.auth_password.encode(), challenge, "md5").hexdigest().encode()
        good = user == self.options.auth_user.encode() and hmac.compare_digest(digest, expected)
        return AuthResult(success=good, handled=False, auth_data=LoginPassword(user, b""))


def write_whole(path, data):
    temporary = path + ".part"
    with open(temporary, "wb") as out:
        out.write(data)
    os.rename(temporary, path)


class RecordingSMTP(SMTP):
    """Writes every command line to the log and can refuse the DATA command itself."""

    line_length_limit = 1 << 20  # real messages carry long lines; the recorder must not refuse them

    def __init__(self, handler, **kwargs):
        super().__init__(handler, **kwargs)
        self.recorder = handler

    async def smtp_HELO(self, arg):
        self.recorder.log(f"HELO {arg}")
        await super().smtp_HELO(arg)

    async def smtp_EHLO(self, arg):
        self.recorder.log(f"EHLO {arg}")
        await super().smtp_EHLO(arg)

    async def smtp_MAIL(self, arg):
        self.recorder.log(f"MAIL {arg}")
        await super().smtp_MAIL(arg)

    async def smtp_RCPT(self, arg):
        self.recorder.log(f"RCPT {arg}")
        await super().smtp_RCPT(arg)

    async def smtp_RSET(self, arg):
        self.recorder.log("RSET")
        await super().smtp_RSET(arg)

    async def smtp_QUIT(self, arg):
        self.recorder.log("QUIT")
        await super().smtp_QUIT(arg)

    async def smtp_AUTH(self, arg):
        self.recorder.log("AUTH " + (arg or "").split(" ")[0])
        await super().smtp_AUTH(arg)

    async def smtp_DATA(self, arg):
        self.recorder.log("DATA")
        reply = self.recorder.refusal("DATA", "")
        if reply and self.envelope.rcpt_tos:
            await self.push(reply)
            return
        await super().smtp_DATA(arg)


def main():
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    options = parse_arguments()
    recorder = Recorder(options)
    methods = {m.strip().upper() for m in options.auth_methods.split(",") if m.strip()}

    def authenticator(server, session, envelope, mechanism, auth_data):
        good = (
            options.auth_user is not None
            and isinstance(auth_data, LoginPassword)
            and auth_data.login == options.auth_user.encode()
            and auth_data.password == options.auth_password.encode()
        )
        # Not handled: a refusal is answered with 535, as a real server answers a wrong password.
        return AuthResult(success=good, handled=False, auth_data=auth_data if good else None)

    def make_session():
        settings = dict(
            hostname=options.hostname,
            decode_data=False,
            data_size_limit=None,
            timeout=600,
            auth_require_tls=False,
        )
        if options.auth_user is not None:
            settings.update(
                authenticator=authenticator,
                auth_required=options.auth_required,
                auth_exclude_mechanism=[m for m in ("PLAIN", "LOGIN", "CRAM-MD5") if m not in methods],
            )
        else:
            settings.update(auth_exclude_mechanism=["PLAIN", "LOGIN", "CRAM-MD5"])
        return RecordingSMTP(recorder, **settings)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(
        loop.create_server(make_session, host=options.host, port=options.port, reuse_address=True)
    )
    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    loop.add_signal_handler(signal.SIGINT, loop.stop)
    try:
        loop.run_forever()
    finally:
        server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
