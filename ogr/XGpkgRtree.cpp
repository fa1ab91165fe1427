// SPDX-License-Identifier: MIT
#include "ogr/XGpkgRtree.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ogr/XOgrError.h"

namespace {

// A node blob: a 2-byte depth (the root's only), a 2-byte cell count, then
// cells of an 8-byte id and four 4-byte bounds, all big-endian.
constexpr std::size_t kNodeHeader = 4;
constexpr std::size_t kCellSize = 24;
// PackRtree numbers the other nodes from 2 and writes this one last, because SQLite starts its
// searches at node 1.
constexpr int64_t kRootNode = 1;

// SQLite's rounding of a bound it cannot hold exactly: one unit of the
// float's 23-bit mantissa towards or away from zero.
constexpr double kTowardsZero = 1.0 - 1.0 / 8388608.0;
constexpr double kAwayFromZero = 1.0 + 1.0 / 8388608.0;

// The cast rounds to the nearest float, which can land above d; the product then steps it down,
// away from zero when d is negative. For example, 0.1 casts to about 0.1000000015, too high, and
// becomes about 0.0999999866.
float Down(double d) {
  float f = static_cast<float>(d);
  if (f > d) f = static_cast<float>(d * (d < 0 ? kAwayFromZero : kTowardsZero));
  return f;
}

// Mirror of Down: 16777217 casts to 16777216, which is too low, so it is redone and gives
// 16777220. The box may grow a little but still covers the feature.
float Up(double d) {
  float f = static_cast<float>(d);
  if (f < d) f = static_cast<float>(d * (d < 0 ? kTowardsZero : kAwayFromZero));
  return f;
}

// Fills from the last byte back, so the result does not depend on the machine's byte order: 258 on
// 2 bytes gives 01 02. Bits beyond the given bytes are dropped.
void PutBigEndian(uint64_t value, int bytes, char* out) {
  for (int i = bytes - 1; i >= 0; --i) {
    out[i] = static_cast<char>(value & 0xFF);
    value >>= 8;
  }
}

// The bits are copied into an integer because shifts do not apply to a float: 1.0 gives 3F 80 00
// 00.
void PutFloat(float value, char* out) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  PutBigEndian(bits, 4, out);
}

// The cells must not be empty, since front() seeds the box. With the node's number as its id, the
// result serves directly as a cell of the level above.
XRtreeBox Union(const std::vector<XRtreeBox>& cells, int64_t id) {
  XRtreeBox box = cells.front();
  box.id = id;
  for (const XRtreeBox& c : cells) {
    box.min_x = std::min(box.min_x, c.min_x);
    box.max_x = std::max(box.max_x, c.max_x);
    box.min_y = std::min(box.min_y, c.min_y);
    box.max_y = std::max(box.max_y, c.max_y);
  }
  return box;
}

// The caller keeps the cells within node_size, as nothing is checked here. Unused space stays
// zero, and the count in the header tells readers where the cells end.
std::string NodeBlob(const std::vector<XRtreeBox>& cells, int depth, std::size_t node_size) {
  std::string blob(node_size, '\0');
  PutBigEndian(static_cast<uint64_t>(depth), 2, &blob[0]);
  PutBigEndian(cells.size(), 2, &blob[2]);
  char* cell = &blob[kNodeHeader];
  for (const XRtreeBox& c : cells) {
    PutBigEndian(static_cast<uint64_t>(c.id), 8, cell);
    PutFloat(c.min_x, cell + 8);
    PutFloat(c.max_x, cell + 12);
    PutFloat(c.min_y, cell + 16);
    PutFloat(c.max_y, cell + 20);
    cell += kCellSize;
  }
  return blob;
}

// Widening to double before the addition keeps the sum from being rounded to a float, so close
// centres still sort apart.
double CentreX(const XRtreeBox& b) {
  return (static_cast<double>(b.min_x) + b.max_x) / 2;
}
double CentreY(const XRtreeBox& b) {
  return (static_cast<double>(b.min_y) + b.max_y) / 2;
}

// Sort-tile-recursive: vertical slices of about sqrt(nodes) nodes each,
// sorted by x, each slice cut into nodes along y.
std::vector<std::vector<XRtreeBox>> StrGroups(std::vector<XRtreeBox>& entries,
                                              std::size_t per_node) {
  // Rounded up. With 1000 entries and 51 per node: 20 nodes, 5 slices of up to 255 entries, so the
  // entries fill four slices (255, 255, 255, 235), each cut into 5 nodes.
  const std::size_t nodes = (entries.size() + per_node - 1) / per_node;
  const auto slices = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(nodes))));
  const std::size_t per_slice = slices * per_node;
  // Ties fall back to the id, so that distinct ids give the same tree whatever order the boxes
  // came in.
  std::sort(entries.begin(), entries.end(), [](const XRtreeBox& a, const XRtreeBox& b) {
    return CentreX(a) < CentreX(b) || (CentreX(a) == CentreX(b) && a.id < b.id);
  });
  std::vector<std::vector<XRtreeBox>> groups;
  for (std::size_t start = 0; start < entries.size(); start += per_slice) {
    const auto first = entries.begin() + static_cast<std::ptrdiff_t>(start);
    const auto last =
        entries.begin() + static_cast<std::ptrdiff_t>(std::min(entries.size(), start + per_slice));
    std::sort(first, last, [](const XRtreeBox& a, const XRtreeBox& b) {
      return CentreY(a) < CentreY(b) || (CentreY(a) == CentreY(b) && a.id < b.id);
    });
    // The step is cut to what remains in the slice, so the iterator stops exactly at last; the
    // final group of a slice may be short.
    for (auto it = first; it < last;
         it += std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(per_node), last - it))
      groups.emplace_back(
          it, it + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(per_node), last - it));
  }
  return groups;
}

// An inner quote is doubled so that the name stays one SQL identifier: a"b becomes "a""b".
std::string Quoted(const std::string& name) {
  std::string out = "\"";
  for (const char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// The same for a string value: l'ile becomes 'l''ile'.
std::string Literal(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// Must match the name the GeoPackage standard gives the index; the _node, _rowid and _parent
// tables and the _insert trigger are derived from it.
std::string RtreeName(const std::string& table, const std::string& column) {
  return "rtree_" + table + "_" + column;
}

// Runs a statement; false when GDAL said something went wrong.
bool Run(GDALDataset& dataset, const std::string& sql, XOgrErrorCapture& capture) {
  // A null result also comes from statements that return no rows, so failure is read from the
  // capture. The capture accumulates: after one failure, later calls with it return false too.
  OGRLayer* result = dataset.ExecuteSQL(sql.c_str(), nullptr, nullptr);
  if (result != nullptr) dataset.ReleaseResultSet(result);
  return capture.Text().empty();
}

// The first column of the first row of a query, as text; empty when none.
std::string QueryText(GDALDataset& dataset, const std::string& sql) {
  std::string text;
  OGRLayer* result = dataset.ExecuteSQL(sql.c_str(), nullptr, nullptr);
  if (result == nullptr) return text;
  OGRFeatureUniquePtr row(result->GetNextFeature());
  if (row != nullptr && row->IsFieldSetAndNotNull(0)) text = row->GetFieldAsString(0);
  dataset.ReleaseResultSet(result);
  return text;
}

// One prepared statement, finalized when it goes.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK) {
      // Finalizing a null statement does nothing, so this and the destructor hold whether or not
      // the preparation succeeded.
      sqlite3_finalize(statement_);
      statement_ = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return statement_ != nullptr; }
  sqlite3_stmt* Get() { return statement_; }
  // Runs it once with what is bound, and makes it ready for the next.
  bool Step() {
    const bool done = sqlite3_step(statement_) == SQLITE_DONE;
    // The reset keeps the bound values, so callers bind every parameter again before the next
    // step.
    sqlite3_reset(statement_);
    return done;
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

// columns is pasted as SQL, unquoted, and must name two columns in the order of the pair. A
// failure stops midway; the rows already inserted are left for the caller's transaction to undo.
bool InsertPairs(sqlite3* db, const std::string& table, const char* columns,
                 const std::vector<std::pair<int64_t, int64_t>>& rows) {
  Statement insert(db, "INSERT INTO " + Quoted(table) + columns + " VALUES (?, ?)");
  if (!insert.Ok()) return false;
  for (const auto& [a, b] : rows) {
    sqlite3_bind_int64(insert.Get(), 1, a);
    sqlite3_bind_int64(insert.Get(), 2, b);
    if (!insert.Step()) return false;
  }
  return true;
}

// The rows, on GDAL's own connection to the file (inside the transaction
// GDAL opened): a few hundred thousand rows bound to prepared statements
// rather than parsed from SQL text.
bool WriteRows(sqlite3* db, const std::string& rtree, const XRtreeRows& rows) {
  // The empty index already holds its root as node 1, which would clash with the packed root's
  // number.
  if (sqlite3_exec(db, ("DELETE FROM " + Quoted(rtree + "_node")).c_str(), nullptr, nullptr,
                   nullptr) != SQLITE_OK)
    return false;
  Statement node(db, "INSERT INTO " + Quoted(rtree + "_node") + "(nodeno, data) VALUES (?, ?)");
  if (!node.Ok()) return false;
  for (const auto& [number, data] : rows.nodes) {
    sqlite3_bind_int64(node.Get(), 1, number);
    // SQLITE_STATIC makes SQLite read the blob in place without a copy; rows outlives the
    // statement, so the pointer holds through Step.
    sqlite3_bind_blob(node.Get(), 2, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
    if (!node.Step()) return false;
  }
  return InsertPairs(db, rtree + "_rowid", "(rowid, nodeno)", rows.rowids) &&
         InsertPairs(db, rtree + "_parent", "(nodeno, parentnode)", rows.parents);
}

}  // namespace

// The bounds come as x pair then y pair, not as two corners.
XRtreeBox RtreeBoxOf(int64_t id, double min_x, double max_x, double min_y, double max_y) {
  return {id, Down(min_x), Up(max_x), Down(min_y), Up(max_y)};
}

XRtreeRows PackRtree(std::vector<XRtreeBox> boxes, std::size_t node_size) {
  XRtreeRows rows;
  // A node of 1228 bytes holds (1228 - 4) / 24 = 51 cells. With fewer than 2 a level would never
  // shrink and the loop below would not end, so no rows at all are returned.
  const std::size_t per_node = node_size > kNodeHeader ? (node_size - kNodeHeader) / kCellSize : 0;
  if (per_node < 2) return rows;
  std::vector<XRtreeBox> entries = std::move(boxes);
  int depth = 0;
  int64_t next_node = kRootNode + 1;
  // Builds the tree from the leaves up until one level fits in the root. 1000 boxes at 51 per node
  // make 20 leaves, numbered 2 to 21, whose 20 boxes then fit in a root of depth 1.
  while (entries.size() > per_node) {
    std::vector<XRtreeBox> parents;
    for (const std::vector<XRtreeBox>& cells : StrGroups(entries, per_node)) {
      const int64_t node = next_node++;
      rows.nodes.emplace_back(node, NodeBlob(cells, 0, node_size));
      for (const XRtreeBox& c : cells) {
        // On the first pass the cell ids are feature ids and go to the rowid table; on later
        // passes they are node numbers and go to the parent table.
        if (depth == 0) {
          rows.rowids.emplace_back(c.id, node);
        } else {
          rows.parents.emplace_back(c.id, node);
        }
      }
      parents.push_back(Union(cells, node));
    }
    entries = std::move(parents);
    ++depth;
  }
  for (const XRtreeBox& c : entries) {
    if (depth == 0) {
      rows.rowids.emplace_back(c.id, kRootNode);
    } else {
      rows.parents.emplace_back(c.id, kRootNode);
    }
  }
  // With no boxes this still writes a root of depth 0 and no cells, a valid empty tree.
  rows.nodes.emplace_back(kRootNode, NodeBlob(entries, depth, node_size));
  return rows;
}

bool PrepareGpkgRtree(GDALDataset& dataset, const std::string& table,
                      const std::string& geometry_column, std::string& saved_trigger,
                      std::string& error) {
  XOgrErrorCapture capture;
  const std::string trigger = RtreeName(table, geometry_column) + "_insert";
  if (!Run(dataset,
           "SELECT CreateSpatialIndex(" + Literal(table) + "," + Literal(geometry_column) + ")",
           capture)) {
    error = "index spatial impossible" + capture.Suffix();
    return false;
  }
  // The text is read before the drop, which removes it from sqlite_master. An empty text means the
  // trigger was not found and counts as failure, since nothing could be restored later.
  saved_trigger = QueryText(dataset,
                            "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND "
                            "name = " +
                                Literal(trigger));
  if (saved_trigger.empty() || !Run(dataset, "DROP TRIGGER " + Quoted(trigger), capture)) {
    error = "index spatial impossible (declencheur " + trigger + ")" + capture.Suffix();
    return false;
  }
  return true;
}

bool FillGpkgRtree(GDALDataset& dataset, const std::string& table,
                   const std::string& geometry_column, const std::vector<XRtreeBox>& boxes,
                   const std::string& saved_trigger, std::string& error) {
  XOgrErrorCapture capture;
  const std::string rtree = RtreeName(table, geometry_column);
  const std::string size_text = QueryText(
      dataset, "SELECT length(data) FROM " + Quoted(rtree + "_node") + " WHERE nodeno = 1");
  const long node_size = std::strtol(size_text.c_str(), nullptr, 10);
  // The root must exceed 4 + 2 * 24 = 52 bytes. A query that finds nothing gives an empty text,
  // read as 0 and refused here as well.
  if (node_size <= static_cast<long>(kNodeHeader + 2 * kCellSize)) {
    error = "index spatial impossible (noeud racine de " + rtree + " illisible)" + capture.Suffix();
    return false;
  }
  auto* db = static_cast<sqlite3*>(dataset.GetInternalHandle("SQLITE_HANDLE"));
  if (db == nullptr) {
    error = "index spatial impossible (connexion SQLite de GDAL inaccessible)";
    return false;
  }
  const XRtreeRows rows = PackRtree(boxes, static_cast<std::size_t>(node_size));
  // When no transaction can be started, the rows are still written, but neither commit nor
  // rollback is attempted.
  const bool transaction = dataset.StartTransaction() == OGRERR_NONE;
  bool ok = WriteRows(db, rtree, rows);
  // Read at once, before another call on the connection replaces the message.
  if (!ok) capture.Add(sqlite3_errmsg(db));
  // The trigger comes back within the same transaction as the rows, so a rollback undoes both.
  ok = ok && Run(dataset, saved_trigger, capture);
  if (transaction && !ok) (void)dataset.RollbackTransaction();
  if (transaction && ok) ok = dataset.CommitTransaction() == OGRERR_NONE;
  if (!ok || !capture.Text().empty()) {
    error = "index spatial impossible" + capture.Suffix();
    return false;
  }
  return true;
}
