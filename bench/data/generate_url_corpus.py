#!/usr/bin/env python3
"""Writes urls.txt: a fixed, realistic mix of URLs for the URL parser benchmark.

Deterministic (fixed seed), so the committed file can be checked against a fresh run:
    python3 bench/data/generate_url_corpus.py > bench/data/urls.txt
"""
import random

COUNT = 12000
rng = random.Random(20261216)

WORDS = ("app account api assets billing calls cdn chat contacts dashboard docs download "
         "events files help images inbox login media meetings news notes orders profile "
         "reports search settings share static support team uploads users video voice").split()
TLDS = ["com", "net", "org", "io", "app", "de", "co.uk", "fr", "jp", "dev"]
IDN_LABELS = ["bücher", "münchen", "café", "straße", "日本語", "пример", "δοκιμή", "ドメイン",
              "faß", "españa", "한국", "中文网"]
IPV6 = ["[::1]", "[2001:db8::1]", "[2001:db8:85a3::8a2e:370:7334]", "[fe80::1ff:fe23:4567:890a]",
        "[::ffff:192.0.2.128]", "[2001:DB8:0:0:8:800:200C:417A]"]
FRAGMENTS = ["top", "section-2", "comments", "L10-L20", "/inbox/123", "!/view"]
QUERY_KEYS = ["q", "id", "page", "sort", "lang", "utm_source", "ref", "token", "v", "filter"]


def label():
    return rng.choice(WORDS) + (str(rng.randint(1, 99)) if rng.random() < 0.2 else "")


def host():
    r = rng.random()
    if r < 0.05:
        return rng.choice(IPV6)
    if r < 0.09:
        return ".".join(str(rng.randint(1, 254)) for _ in range(4))
    if r < 0.16:
        return rng.choice(IDN_LABELS) + "." + rng.choice(TLDS)
    parts = [label() for _ in range(rng.choice([0, 1, 1, 2]))]
    name = rng.choice(WORDS) + rng.choice(["", "-hq", "ly", "hub", "cloud"])
    if rng.random() < 0.1:
        name = name.upper()
    return ".".join(parts + [name, rng.choice(TLDS)])


def path():
    segments = [label() for _ in range(rng.choice([0, 1, 2, 2, 3, 4, 5]))]
    if segments and rng.random() < 0.3:
        segments[-1] += rng.choice([".html", ".js", ".css", ".png", ".json", ".pdf"])
    if segments and rng.random() < 0.05:
        segments.insert(rng.randrange(len(segments)), rng.choice([".", ".."]))
    if segments and rng.random() < 0.05:
        segments[-1] += rng.choice(["%20draft", " (1)", "%E2%9C%93"])
    text = "/" + "/".join(segments)
    if segments and rng.random() < 0.2:
        text += "/"
    return text


def query():
    pairs = []
    for _ in range(rng.randint(1, 4)):
        key = rng.choice(QUERY_KEYS)
        value = rng.choice([label(), str(rng.randint(0, 100000)), "a+b", "x%2Fy", "true", ""])
        pairs.append(key + "=" + value)
    return "?" + "&".join(pairs)


def url():
    scheme = rng.choices(["https", "http", "HTTPS"], weights=[70, 28, 2])[0]
    text = scheme + "://"
    if rng.random() < 0.04:
        text += label() + (":" + label() + str(rng.randint(0, 999)) if rng.random() < 0.6 else "") + "@"
    text += host()
    if rng.random() < 0.08:
        text += ":" + str(rng.choice([80, 443, 8080, 8443, 3000, 5000, 9000]))
    text += path()
    if rng.random() < 0.35:
        text += query()
    if rng.random() < 0.12:
        text += "#" + rng.choice(FRAGMENTS)
    return text


def main():
    for _ in range(COUNT):
        print(url())


if __name__ == "__main__":
    main()
