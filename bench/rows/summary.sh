# Summary rows: an extractive summary of the first 14,000 characters of the GPL-3 text,
# against a plain word-frequency summariser in Python; then the same for 14,000-character
# texts whose ranking work would grow with the square of their sentence count ("中。" again
# and again, a Chinese dialogue, "A. A. ...") or whose length has no spaces to be counted
# by (Chinese without sentence marks, Thai): each is checked for a summary of bounded size.
summary_input="$WORK/summary/licence.txt"
mkdir -p "$(dirname "$summary_input")"
head -c 14000 /usr/share/common-licenses/GPL-3 >"$summary_input"
python3 "$root/bench/rows/summary_texts.py" "$WORK/summary"

row summarize_text \
  "\"\$BENCH\" summarize_text \"\$OUT\" \"$summary_input\"" \
  "python3 \"$root/bench/rows/summary_reference.py\" \"$summary_input\" \"\$OUT/licence.md\"" \
  "grep -q '^\*\*Takeaway\*\*$' \"\$OURS/licence.md\" && [ \$(wc -w <\"\$OURS/licence.md\") -lt 250 ]"

for text in short-sentences dialogue initials unmarked-chinese unmarked-chinese-line thai; do
  row "summarize_$text" \
    "\"\$BENCH\" summarize_text \"\$OUT\" \"$WORK/summary/$text.txt\"" \
    "python3 \"$root/bench/rows/summary_reference.py\" \"$WORK/summary/$text.txt\" \"\$OUT/$text.md\"" \
    "python3 -c 'import sys; t = open(sys.argv[1], encoding=\"utf-8\").read(); sys.exit(not (\"**Takeaway**\" in t and len(t) < 1500))' \"\$OURS/$text.md\""
done
