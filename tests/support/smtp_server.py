#!/usr/bin/python3
"""Local SMTP server for the mail tests (Debian's python3-aiosmtpd).

Listens on 127.0.0.1, prints "PORT <n>" once it accepts connections, and writes what it
receives into --out: msg-<n>.eml (the message as received), msg-<n>.json (envelope, TLS and
log-in state) and auth.log (one line per AUTH attempt; passwords are compared, never written).
--refuse-rcpt ADDR (repeatable), --refuse-mail-from ADDR and --refuse-data make it refuse that
recipient, that sender, or every message after its content, with a 5xx reply; a refused message
is not written.
Exits when stdin closes or after --lifetime seconds, so a crashed test never leaves it behind.
"""
import argparse
import json
import os
import socket
import ssl
import sys
import threading
import time


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def watch_stdin_and_lifetime(lifetime):
    done = threading.Event()

    def read_stdin():
        try:
            sys.stdin.read()
        except Exception:
            pass
        done.set()

    threading.Thread(target=read_stdin, daemon=True).start()
    done.wait(lifetime)


def run_mute(args):
    """Accepts connections and never answers: the client's timeouts must end the wait."""
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.bind(("127.0.0.1", 0))
    srv.listen(5)
    held = []

    def accept():
        while True:
            try:
                conn, _ = srv.accept()
                held.append(conn)
            except OSError:
                return

    threading.Thread(target=accept, daemon=True).start()
    print("PORT %d" % srv.getsockname()[1], flush=True)
    watch_stdin_and_lifetime(args.lifetime)


def run_smtp(args):
    from aiosmtpd.controller import Controller
    from aiosmtpd.smtp import AuthResult, LoginPassword

    out = args.out
    lock = threading.Lock()
    counter = [0]

    def log_auth(line):
        with lock, open(os.path.join(out, "auth.log"), "a", encoding="utf-8") as f:
            f.write(line + "\n")

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = False
        login = ""
        if isinstance(auth_data, LoginPassword):
            login = auth_data.login.decode("utf-8", "replace")
            ok = (auth_data.login == args.user.encode("utf-8")
                  and auth_data.password == args.password.encode("utf-8"))
        log_auth("mechanism=%s tls=%s login=%s ok=%s"
                 % (mechanism, session.ssl is not None, login, ok))
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    class Handler:
        async def handle_MAIL(self, server, session, envelope, address, mail_options):
            if address in args.refuse_mail_from:
                return "553 5.7.1 <%s>: Sender address rejected: not owned by user" % address
            envelope.mail_from = address
            envelope.mail_options.extend(mail_options)
            return "250 OK"

        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address in args.refuse_rcpt:
                return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
            envelope.rcpt_tos.append(address)
            envelope.rcpt_options.extend(rcpt_options)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            if args.refuse_data:
                return ("554-5.7.1 Message refused by policy\r\n"
                        "554 5.7.1 Ask the postmaster of this relay")
            with lock:
                counter[0] += 1
                n = counter[0]
            base = os.path.join(out, "msg-%d" % n)
            with open(base + ".eml", "wb") as f:
                f.write(envelope.original_content or b"")
            info = {
                "mail_from": envelope.mail_from,
                "rcpt_tos": envelope.rcpt_tos,
                "tls": session.ssl is not None,
                "authenticated": bool(session.authenticated),
                "login": session.auth_data.login.decode("utf-8", "replace")
                if isinstance(session.auth_data, LoginPassword) else "",
            }
            with open(base + ".json.tmp", "w", encoding="utf-8") as f:
                json.dump(info, f)
            os.replace(base + ".json.tmp", base + ".json")
            return "250 Message accepted for delivery"

    kwargs = {}
    if args.cert:
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(args.cert, args.key)
        kwargs["tls_context"] = ctx
        kwargs["require_starttls"] = True
    if args.user:
        kwargs["authenticator"] = authenticator
        kwargs["auth_require_tls"] = bool(args.cert)
        kwargs["auth_required"] = True
        # LOGIN and PLAIN over plain text must still be offered when there is no TLS, so a
        # careless client would be caught sending its password.
        kwargs["auth_exclude_mechanism"] = []

    last_error = None
    for _ in range(5):
        port = free_port()
        controller = Controller(Handler(), hostname="127.0.0.1", port=port,
                                ready_timeout=10, **kwargs)
        try:
            controller.start()
        except Exception as e:  # port taken in between: try another
            last_error = e
            continue
        print("PORT %d" % port, flush=True)
        try:
            watch_stdin_and_lifetime(args.lifetime)
        finally:
            controller.stop()
        return
    print("ERROR %s" % last_error, flush=True)
    sys.exit(2)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--out", required=True)
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--user", default="")
    p.add_argument("--password", default="")
    p.add_argument("--lifetime", type=float, default=120)
    p.add_argument("--mute", action="store_true")
    p.add_argument("--refuse-rcpt", action="append", default=[])
    p.add_argument("--refuse-mail-from", action="append", default=[])
    p.add_argument("--refuse-data", action="store_true")
    args = p.parse_args()
    if args.mute:
        run_mute(args)
    else:
        run_smtp(args)


if __name__ == "__main__":
    main()
