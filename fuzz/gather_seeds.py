#!/usr/bin/env python3
"""Gathers each fuzz target's seeds from the shipped files and the suite's fixtures.

Run by the build: python3 gather_seeds.py SOURCE_DIR OUT_DIR. Seeds are written under
OUT_DIR/<target>/, named after where they came from; nothing is kept in the tree.
"""
import hashlib
import pathlib
import re
import shutil
import sys

src = pathlib.Path(sys.argv[1])
out = pathlib.Path(sys.argv[2])

# The number of typed readers of the notation target (its first byte picks one).
NOTATION_READERS = 13


def files(*patterns):
    for pattern in patterns:
        yield from sorted(p for p in src.glob(pattern) if p.is_file())


def put(target, data, tag):
    folder = out / target
    folder.mkdir(parents=True, exist_ok=True)
    name = tag + "-" + hashlib.sha1(data).hexdigest()[:12]
    (folder / name).write_bytes(data)


def put_cells(target, tables):
    """Each named column's cells of the shipped tables, behind the byte that picks its
    reader: `tables` is a list of (table name, {column: reader byte})."""
    for name, columns in tables:
        for p in files("src/data/%s.tsv" % name):
            lines = p.read_bytes().split(b"\n")
            header = [h.split(b":")[0].decode() for h in lines[0].split(b"\t")]
            for line in lines[1:]:
                cells = line.split(b"\t")
                for col, reader in columns.items():
                    if col in header and header.index(col) < len(cells):
                        put(target, bytes([reader]) + cells[header.index(col)], col)


if out.exists():
    shutil.rmtree(out)

tables = list(files("src/data/**/*.tsv", "src/i18n/*.tsv", "res/shape/**/*.tsv", "res/frames/*.tsv",
                    "res/views/*.tsv", "tests/fixtures/**/*.tsv"))
for p in tables:
    put("table", p.read_bytes(), p.stem)

# Cells of the shipped tables: notations (each reader given each cell once) and
# window ids, wherever they stand.
cells = set()
for p in files("src/data/**/*.tsv", "res/shape/**/*.tsv"):
    for line in p.read_bytes().split(b"\n")[1:]:
        cells.update(c for c in line.split(b"\t") if c)
for cell in sorted(cells):
    if cell[:1] in (b"{", b"[", b'"') or re.fullmatch(rb"[-0-9.,]+", cell):
        for reader in range(NOTATION_READERS):
            put("notation", bytes([reader]) + cell, "cell%d" % reader)
# Dialogue scripts stand in table cells, line breaks escaped.
for cell in sorted(cells):
    if b"_{" in cell and b"end" in cell:
        put("story_script", cell.replace(b"\\n", b"\n").replace(b"\\t", b"\t"), "cell")
put("story_script", b'sound_{res=10003};\nnpc_{npcid=10005,anim="movein",dir=2};\nnpc_{talk="a"};\n'
    b'npc_{anim="shutup"}_sametime;\nend', "header")
ids = set()
for cell in cells:
    ids.update(re.findall(rb"(?:win|alert)_[^\"\t\n}]*", cell))
for p in files("res/views/*.tsv"):
    ids.update(b"win_" + line.split(b"\t")[0] for line in p.read_bytes().split(b"\n")[1:] if line)
for i in sorted(ids) + [b"", b"fashionContests", b"ShopView", b"win_ShopView_2_a"]:
    put("window_id", i, "id")

for p in files("res/ui/**/*.layout", "tests/fixtures/**/*.layout"):
    put("layout", p.read_bytes(), p.stem)

for p in files("tests/fixtures/**/*.script", "docs/**/*.script", "res/**/*.script"):
    put("run_script", p.read_bytes(), p.stem)
# The steps as the README and the run-script header show them.
header = (src / "src/app/run_script.h").read_text(encoding="utf-8")
steps = [m.group(1).rstrip() for m in re.finditer(r"^//   (\S.*?)\s{2,}", header, re.M)]
words = {"PATH": "LoginView/Node/node_not_login/btn_quick_login", "TEXT": "5区 翊坤宫", "MS": "200",
         "FRACTION": "0.5", "KIND": "wifi", "NAME": "login", "N,...": "1,2", "N": "3", "on|off": "on"}
script = "\n".join(" ".join(words.get(w, w) for w in step.split()) for step in steps) + "\n"
put("run_script", script.encode(), "header")

put("device_storage", b"court-device-storage 1\nquick_login_secret\t" + b"a" * 64 +
    b"\nsaved_accounts\tlady_mei\\nconsort_li\n", "device")
put("update_manifest", b"court-update-manifest 1\nversion\t1.2.0\nfile\tres/a.png\t600\nfile\tres/b.png\t400\n",
    "manifest")

# Feature cells: the activity tables' formula, weekday, window and schedule columns,
# and real-name forms (the first byte picks the reader).
columns = {"experience": 0, "lead": 0, "support": 0, "day": 1, "time": 2, "show_time": 3}
for p in files("src/data/activity_*.tsv"):
    lines = p.read_bytes().split(b"\n")
    names = [c.split(b":")[0].decode() for c in lines[0].split(b"\t")]
    for line in lines[1:]:
        for name, cell in zip(names, line.split(b"\t")):
            if name in columns and cell:
                put("feature_cells", bytes([columns[name]]) + cell, "cell")
for number in (b"11010519491231002X", b"110105200002290017", b" 11010519491231002x "):
    put("feature_cells", bytes([4]) + number, "identity")
put("feature_cells", bytes([5]) + "李·明".encode(), "name")
for p in files("src/data/guide_cfg.tsv", "src/data/activate_base.tsv"):
    lines = p.read_bytes().split(b"\n")
    names = [c.split(b":")[0].decode() for c in lines[0].split(b"\t")]
    for line in lines[1:]:
        for name, cell in zip(names, line.split(b"\t")):
            if name in ("cond1", "cond2", "condition") and cell:
                put("feature_cells", bytes([6]) + cell, "condition")
            if name in ("target", "prepare") and cell:
                put("feature_cells", bytes([7]) + cell, "path")

# The encounter: its answer paths (first byte 0) and its five tables (1-5).
for i, name in enumerate(["adventure_npc_info", "adventure_adventure_base", "adventure_event_base",
                          "adventure_talk", "adventure_npc_yield"], start=1):
    for p in files("src/data/%s.tsv" % name):
        data = p.read_bytes()
        put("adventure", bytes([i]) + data, name)
        if i == 3:
            for line in data.split(b"\n")[1:]:
                cells = line.split(b"\t")
                if len(cells) > 3:
                    put("adventure", bytes([0]) + cells[3], "path")

# The board game: stage teams, and buff values after their type byte.
for p in files("src/data/board_game_stage.tsv"):
    for line in p.read_bytes().split(b"\n")[1:20]:
        cells = line.split(b"\t")
        if len(cells) > 3:
            put("board_team", cells[3], "team")
for p in files("src/data/board_game_buff.tsv"):
    for line in p.read_bytes().split(b"\n")[1:]:
        cells = line.split(b"\t")
        if len(cells) > 2 and cells[1].isdigit():
            put("board_buff", bytes([int(cells[1]) % 256]) + cells[2], "buff")

# The kitchen: its eight notations by column (first byte 0-7) and its eight tables (8-15).
kitchen_cells = [("cooking_base", {"items": 0, "premise": 1, "rank": 2, "material_select": 3, "extra_step": 4}),
                 ("cooking_step", {"rank": 5, "cooker_id": 6, "extra_rank": 7})]
put_cells("cooking", kitchen_cells)
for i, name in enumerate(["cooking_base", "cooking_lev_limit", "cooking_material", "cooking_output_way",
                          "cooking_step", "cook_develop_base", "cook_develop_limit",
                          "cook_develop_property_display"], start=8):
    for p in files("src/data/%s.tsv" % name):
        put("cooking", bytes([i]) + p.read_bytes()[:8000], name)

# The prize tables: their four notations by column (first byte 0-3) and the five
# tables that hold them (4-8).
prize_cells = [("act_sub_national_treasure_reward", {"rewards": 0}), ("act_sub_optional_reward", {"rewards": 0}),
               ("act_sub_palace_treasure_reward", {"rewards": 0, "label": 1}),
               ("act_sub_smash_egg_reward", {"reward_range": 2}), ("act_sub_gift_rank", {"rank": 3})]
put_cells("prize_draws", prize_cells)
for i, (name, _) in enumerate(prize_cells, start=4):
    for p in files("src/data/%s.tsv" % name):
        put("prize_draws", bytes([i]) + p.read_bytes()[:4000], name)

# The feast's rules texts (first byte 0) and one-group item cells (1).
put_cells("feast_cells", [("feast_feast_base", {"desc": 0}), ("feast_feast_draw_reward", {"id": 1}),
                          ("feast_feast_sugar_box", {"item_id": 1})])

# The festival fashion cells: sex pair lists (first byte 0) and the fixed date-time (1).
put_cells("fashion_cells", [("festival_act_fashion_card_price", {"reward": 0, "fashionsets_id": 0}),
                            ("festival_act_fashion_chose", {"reward": 0, "fashion_set": 0}),
                            ("festival_act_fashion_feast_time", {"time": 1})])

# The VIP bracket labels of the Christmas gifts (the notation target's reader 15).
put_cells("notation", [("festival_act_christmas_gifts", {"level_description": 15})])

# Inputs kept after a crash are seeds too.
for p in files("tests/fixtures/fuzz/*/*"):
    put(p.parent.name, p.read_bytes(), "kept")
