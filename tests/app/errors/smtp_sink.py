#!/usr/bin/env python3
"""A local SMTP server that keeps what it receives, for the error-mail tests.

Usage: smtp_sink.py OUTPUT_FOLDER

Listens on 127.0.0.1 on a port the system picks, prints that port on a line of
its own, and writes every accepted message to OUTPUT_FOLDER/message-N.json
(envelope sender, envelope recipients, raw data). The file is complete before
the server answers the end of the data, so a client that has been told "250"
finds it. Ends when its standard input closes (its parent stopped or died), or
after ten minutes at the latest.
"""

import asyncio
import json
import os
import sys

from aiosmtpd.smtp import SMTP


class Sink:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        raw = envelope.original_content or envelope.content
        if isinstance(raw, str):
            raw = raw.encode("utf-8")
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "data": raw.decode("utf-8", "replace"),
        }
        final = os.path.join(self.folder, "message-%d.json" % self.count)
        with open(final + ".part", "w", encoding="utf-8") as out:
            json.dump(record, out)
        os.replace(final + ".part", final)
        return "250 Message accepted"


async def serve(folder):
    loop = asyncio.get_running_loop()
    sink = Sink(folder)
    server = await loop.create_server(
        lambda: SMTP(sink, hostname="localhost"), host="127.0.0.1", port=0)
    print(server.sockets[0].getsockname()[1], flush=True)

    stdin_closed = loop.create_future()
    fd = sys.stdin.fileno()

    def on_stdin():
        if not os.read(fd, 4096):
            loop.remove_reader(fd)
            if not stdin_closed.done():
                stdin_closed.set_result(None)

    loop.add_reader(fd, on_stdin)
    try:
        await asyncio.wait_for(stdin_closed, timeout=600)
    except asyncio.TimeoutError:
        pass
    server.close()
    await server.wait_closed()


if __name__ == "__main__":
    asyncio.run(serve(sys.argv[1]))
