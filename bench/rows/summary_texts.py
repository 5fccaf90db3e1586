"""Texts of exactly 14,000 characters that the summary row's reference text does not
cover, written into the folder given: many very short sentences ("中。" again and again, a
Chinese dialogue, "A. A. ..."), Chinese without sentence marks in hard-wrapped lines and in
one line, and Thai, which ends sentences with spaces."""
import itertools
import os
import sys

LENGTH = 14000
folder = sys.argv[1]

dialogue = [
    "“你好吗？”", "他问。", "“我很好，谢谢。”", "她说。", "“今天下雨吗？”", "“不下。”", "“走吧！”",
    "“去哪儿？”", "“图书馆。”", "他笑了。", "“好的。”", "“明天见！”", "“再见。”",
]
chinese = [
    "城市的夜间交通在过去十年里发生了很大的变化", "越来越多的居民选择在晚上乘坐地铁和公交车出行",
    "政府为此延长了地铁的运营时间并增加了夜间公交线路", "研究人员发现夜间出行的人群主要是年轻的上班族和学生",
    "他们认为便利的夜间交通让城市生活更加丰富", "但是也有居民担心夜间噪音会影响休息",
    "专家建议在居民区附近使用更安静的电动公交车", "未来城市还计划建设更多的自行车道和步行街",
]
thai = [
    "วันนี้อากาศดีมากเราจึงไปเที่ยวทะเลกับครอบครัว", "ตลาดน้ำแห่งนี้มีอาหารไทยหลายอย่างให้เลือกชิม",
    "นักเรียนหลายคนชอบอ่านหนังสือในห้องสมุดของโรงเรียน", "รัฐบาลประกาศแผนพัฒนาระบบขนส่งสาธารณะในกรุงเทพ",
    "ผู้เชี่ยวชาญแนะนำให้ประชาชนออกกำลังกายทุกวัน", "ชาวบ้านในหมู่บ้านนี้ปลูกข้าวและผลไม้เป็นอาชีพหลัก",
]


def cycle_to_length(pieces, separator=""):
    text = ""
    for piece in itertools.cycle(pieces):
        text += piece + separator
        if len(text) >= LENGTH:
            return text[:LENGTH]


def wrapped(text, width):
    return "\n".join(text[i:i + width] for i in range(0, len(text), width))


texts = {
    "short-sentences.txt": cycle_to_length(["中。"]),
    "dialogue.txt": cycle_to_length(dialogue),
    "initials.txt": cycle_to_length(["A. "]),
    "unmarked-chinese.txt": wrapped(cycle_to_length(chinese), 40)[:LENGTH],
    "unmarked-chinese-line.txt": cycle_to_length(chinese),
    "thai.txt": cycle_to_length(thai, " "),
}
for name, text in texts.items():
    with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
        out.write(text)
