// The files that a teacher gives the page: those chosen in the file input, and those dropped on
// it, a folder's files with what its folders hold. Each comes as { name, file }, name its path
// below what was dropped. Only a folder's .json files are taken: a class's folder holds other
// things too.

const isHandInName = (name) => /\.json$/i.test(name);

/** The files of a file input's FileList, or of a drop's files when no entry can be read. */
export const listed = (files) => [...files].map((file) => ({ name: file.webkitRelativePath || file.name, file }));

// A folder's entries, all of them: a directory reader gives them a batch at a time.
function entriesOf(directory) {
  const reader = directory.createReader();
  const all = [];
  return new Promise((resolve, reject) => {
    const next = () =>
      reader.readEntries((batch) => {
        if (!batch.length) return resolve(all);
        all.push(...batch);
        next();
      }, reject);
    next();
  });
}

/**
 * The files below the entries `entries` (FileSystemEntry, as a drop's items give them): a file
 * given by itself is taken whatever its name; in a folder, the .json files, at most `limit` in
 * all, folders within folders too. Resolves to [{ name, file }].
 */
export async function filesOfEntries(entries, limit = 1000) {
  const found = [];
  const visit = async (entry, inFolder) => {
    if (found.length >= limit) return;
    if (entry.isDirectory) {
      for (const child of await entriesOf(entry)) await visit(child, true);
    } else if (entry.isFile && (!inFolder || isHandInName(entry.name))) {
      const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
      found.push({ name: entry.fullPath.replace(/^\//, "") || entry.name, file });
    }
  };
  for (const entry of entries) await visit(entry, false);
  return found;
}

/** The files of a drop event's DataTransfer, folders read through. */
export async function droppedFiles(transfer) {
  const entries = [...(transfer.items ?? [])]
    .filter((item) => item.kind === "file")
    .map((item) => item.webkitGetAsEntry?.())
    .filter(Boolean);
  return entries.length ? filesOfEntries(entries) : listed(transfer.files);
}
