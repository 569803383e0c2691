# shellcheck shell=bash
# Sourced by the benchmark scripts: repeat_corpus LINES FILE writes
# bench/corpus.txt into FILE as many whole times as fit in LINES lines.
repeat_corpus() {
  local corpus
  corpus=$(dirname "${BASH_SOURCE[0]}")/corpus.txt
  local corpus_lines i
  corpus_lines=$(wc -l <"$corpus")
  for ((i = 0; i < $1 / corpus_lines; i++)); do cat "$corpus"; done >"$2"
}
