#!/usr/bin/python3
"""Runs dovecot as a private POP3 server for tests, in the foreground, with everything in one folder.

  /usr/bin/python3 dovecot-pop3.py --dir DIR --port PORT --user USER --password PASSWORD [--host ADDRESS]

DIR (created if missing) receives the configuration, the password file, dovecot's run and state folders,
its log (DIR/dovecot.log) and the mailbox, a maildir at DIR/mail/USER whose files belong to the mail user:
as root that is "nobody" (dovecot never serves mail as root), otherwise the calling user. Plain login is
allowed, without TLS, on ADDRESS (default 127.0.0.1) only. dovecot's own processes stay in this process
group, so ending the group ends them all. The port accepting connections means it is ready.
"""

import argparse
import os
import pwd
import shutil
import sys


def mail_identity():
    if os.geteuid() == 0:
        nobody = pwd.getpwnam("nobody")
        return nobody.pw_uid, nobody.pw_gid
    return os.getuid(), os.getgid()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--host", default="127.0.0.1")
    options = parser.parse_args()

    dovecot = shutil.which("dovecot") or "/usr/sbin/dovecot"
    if not os.path.exists(dovecot):
        sys.exit("dovecot-pop3: dovecot is not installed (Debian packages dovecot-core, dovecot-pop3d)")

    base = os.path.abspath(options.dir)
    uid, gid = mail_identity()
    maildir = os.path.join(base, "mail", options.user)
    for sub in ("new", "cur", "tmp"):
        os.makedirs(os.path.join(maildir, sub), exist_ok=True)
    for folder in ("run", "state"):
        os.makedirs(os.path.join(base, folder), exist_ok=True)
    # The mail processes run as the mail user and must reach the mailbox.
    os.chmod(base, 0o755)
    for root, dirs, files in os.walk(os.path.join(base, "mail")):
        os.chown(root, uid, gid)
        for name in files:
            os.chown(os.path.join(root, name), uid, gid)

    passwd = os.path.join(base, "passwd")
    with open(passwd, "w", encoding="utf-8") as out:
        out.write(f"{options.user}:{{PLAIN}}{options.password}\n")

    if os.geteuid() == 0:
        internal_user, login_user = "dovecot", "dovenull"
    else:
        internal_user = login_user = pwd.getpwuid(os.getuid()).pw_name

    config = os.path.join(base, "dovecot.conf")
    with open(config, "w", encoding="utf-8") as out:
        out.write(f"""\
base_dir = {base}/run
state_dir = {base}/state
instance_name = korvane-test-{os.getpid()}
listen = {options.host}
protocols = pop3
ssl = no
disable_plaintext_auth = no
auth_mechanisms = plain
log_path = {base}/dovecot.log
first_valid_uid = {uid}
default_internal_user = {internal_user}
default_login_user = {login_user}
mail_location = maildir:{base}/mail/%u
passdb {{
  driver = passwd-file
  args = scheme=PLAIN username_format=%u {passwd}
}}
userdb {{
  driver = static
  args = uid={uid} gid={gid} home={base}/mail/%u
}}
service pop3-login {{
  chroot =
  inet_listener pop3 {{
    address = {options.host}
    port = {options.port}
  }}
}}
service anvil {{
  chroot =
}}
""")
    os.execv(dovecot, [dovecot, "-F", "-c", config])


if __name__ == "__main__":
    main()
