#!/usr/bin/python3
"""Runs a private postfix instance as an SMTP server for tests, in the foreground, in one folder.

  /usr/bin/python3 postfix-smtp.py --dir DIR --port PORT --domain DOMAIN --mailbox NAME [--mailbox NAME ...]
                                   [--setting NAME=VALUE ...]

It accepts mail on 127.0.0.1:PORT for NAME@DOMAIN of each --mailbox and delivers it into the maildir
DIR/vmail/NAME (files owned by "nobody" when run as root). Any other recipient in DOMAIN is refused with
"550 5.1.1 ... User unknown", any other domain with "550 5.1.1 ... no remote delivery in tests"; nothing
ever leaves the machine. Headers are neither rewritten nor dropped. Its defaults are those of Debian's postfix otherwise
(among them: bare LF taken as a line end); each --setting is a main.cf value that replaces one of them
(smtpd_timeout=2s, say). Must run as root. Log: DIR/postfix.log. The port accepting
connections means it is ready; postfix's processes stay in this process group.
"""

import argparse
import os
import pwd
import shutil
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--domain", required=True)
    parser.add_argument("--mailbox", action="append", required=True)
    parser.add_argument("--setting", action="append", default=[])
    options = parser.parse_args()

    master = "/usr/lib/postfix/sbin/master"
    if not os.path.exists(master) or not shutil.which("postfix"):
        sys.exit("postfix-smtp: postfix is not installed (Debian package postfix)")
    if os.geteuid() != 0:
        sys.exit("postfix-smtp: a private postfix instance needs root")

    base = os.path.abspath(options.dir)
    conf, queue, data, vmail = (os.path.join(base, d) for d in ("conf", "queue", "data", "vmail"))
    for folder in (conf, queue, data, vmail):
        os.makedirs(folder, exist_ok=True)
    os.chmod(base, 0o755)
    nobody = pwd.getpwnam("nobody")
    postfix_user = pwd.getpwnam("postfix")
    os.chown(vmail, nobody.pw_uid, nobody.pw_gid)
    os.chown(data, postfix_user.pw_uid, postfix_user.pw_gid)

    with open(os.path.join(conf, "vmailbox"), "w", encoding="utf-8") as out:
        for name in options.mailbox:
            out.write(f"{name}@{options.domain} {name}/\n")

    with open(os.path.join(conf, "main.cf"), "w", encoding="utf-8") as out:
        out.write(f"""\
compatibility_level = 3.6
queue_directory = {queue}
data_directory = {data}
mail_owner = postfix
setgid_group = postdrop
myhostname = korvane-postfix.test
mydomain = korvane-postfix.test
myorigin = $myhostname
mydestination =
mynetworks = 127.0.0.0/8
inet_interfaces = 127.0.0.1
inet_protocols = ipv4
relay_domains =
smtpd_relay_restrictions = permit_mynetworks, reject_unauth_destination
virtual_mailbox_domains = {options.domain}
virtual_mailbox_base = {vmail}
virtual_mailbox_maps = texthash:{conf}/vmailbox
virtual_uid_maps = static:{nobody.pw_uid}
virtual_gid_maps = static:{nobody.pw_gid}
virtual_minimum_uid = 1
local_header_rewrite_clients =
message_drop_headers =
local_recipient_maps =
alias_maps =
alias_database =
append_dot_mydomain = no
default_transport = error:no remote delivery in tests
relay_transport = error:no remote delivery in tests
smtputf8_enable = no
biff = no
maillog_file = {base}/postfix.log
maillog_file_prefixes = {base}
smtpd_banner = $myhostname ESMTP
""")
        # A later line of main.cf wins over an earlier one of the same name.
        for setting in options.setting:
            name, _, value = setting.partition("=")
            out.write(f"{name.strip()} = {value.strip()}\n")
    with open(os.path.join(conf, "master.cf"), "w", encoding="utf-8") as out:
        out.write(f"""\
127.0.0.1:{options.port} inet n - n - - smtpd
pickup    unix  n - n 60 1 pickup
cleanup   unix  n - n -  0 cleanup
qmgr      unix  n - n 300 1 qmgr
rewrite   unix  - - n -  - trivial-rewrite
bounce    unix  - - n -  0 bounce
defer     unix  - - n -  0 bounce
trace     unix  - - n -  0 bounce
verify    unix  - - n -  1 verify
flush     unix  n - n 1000? 0 flush
proxymap  unix  - - n -  - proxymap
showq     unix  n - n -  - showq
error     unix  - - n -  - error
retry     unix  - - n -  - error
discard   unix  - - n -  - discard
virtual   unix  - n n -  - virtual
anvil     unix  - - n -  1 anvil
scache    unix  - - n -  1 scache
postlog   unix-dgram n - n - 1 postlogd
""")
    # Creates the queue's folders with the owners and modes postfix wants.
    subprocess.run(["postfix", "-c", conf, "check"], check=True)
    os.execv(master, [master, "-c", conf, "-d"])


if __name__ == "__main__":
    main()
