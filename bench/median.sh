# Sourced by the bench scripts. `median` reads numbers, one a line, on standard input and prints their
# median: the middle one, or the mean of the two middle ones for an even count.
median() {
    sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
