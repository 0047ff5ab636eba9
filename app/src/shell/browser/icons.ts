// The browser's line-drawn icons (24-unit view box), as path data.

/** A stack of notes: the All Notes row. */
export const STACK_ICON = ["M12 3l9 4.5-9 4.5-9-4.5z", "M3 12l9 4.5 9-4.5", "M3 16.5l9 4.5 9-4.5"];
/** A closed folder. */
export const FOLDER_ICON = ["M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z"];
/** An open folder. */
export const FOLDER_OPEN_ICON = ["M3 7a2 2 0 0 1 2-2h4l2 2h7a2 2 0 0 1 2 2v1", "M3 19l2.6-8h16l-2.6 8z", "M3 7v12"];
/** The chevron before a folder; turned while the folder is open. */
export const CHEVRON_ICON = ["M9 6l6 6-6 6"];
