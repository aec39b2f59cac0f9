// Every kind of use that the note allows, beside the one that it does not.
import { help } from "../helpers/help.js";
import { other } from "./other.js";

export { help } from "../helpers/help.js";
export const part = () => [help(), other, import("codemirror")];
export const worker = () => new Worker(new URL("./other.js", import.meta.url));
// import { secret } from "../secrets/secret.js"; a comment is no use
export const planted = () => import("../secrets/secret.js");
