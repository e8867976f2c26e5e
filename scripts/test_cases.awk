# Prints one line per test case from GoogleTest XML reports, and a total.
function attr(line, key,   m) {
  if (match(line, " " key "=\"[^\"]*\"")) { m = substr(line, RSTART + length(key) + 3, RLENGTH - length(key) - 4); return m }
  return ""
}
function flush() { if (name != "") { printf "  %-7s %s.%s (%s s)\n", status, cls, name, t; if (status == "FAILED") f++; else if (status == "skipped") k++; else p++ } name = "" }
/<testcase / {
  flush()
  name = attr($0, "name"); cls = attr($0, "classname"); t = attr($0, "time")
  status = (attr($0, "result") == "skipped" || attr($0, "status") == "notrun") ? "skipped" : "ok"
  if ($0 ~ /\/>[ \t]*$/) flush()
  next
}
/<failure/ { if (name != "") status = "FAILED" }
/<\/testcase>/ { flush() }
END { flush(); printf "cases: %d passed, %d failed, %d skipped\n", p, f, k }
