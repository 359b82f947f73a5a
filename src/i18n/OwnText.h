#pragma once
// Own messages by name: i18n::own(OwnText::Modified) rather than own(i18n::OwnText::Modified), so that a reader sees
// which text is meant. The number is the message's key in the language tables ("own.N").

#include <QString>

namespace kv::i18n {

enum class OwnText : int {
    No = 0,                           // No
    Rename = 1,                       // Rename
    RenameHint = 2,                   // Renames the selected item.
    DeleteHint = 3,                   // Deletes the selected items.
    FindHint = 4,                     // Finds specific text.
    Password = 5,                     // Password
    ConfirmPassword = 7,              // Confirm password
    NoPassword = 8,                   // No password
    NoPasswordWarning = 9,            // Please declare a password. Without password, no encryption!
    NewFolder = 10,                   // New Folder
    NewFolderHint = 11,               // Create a new folder.
    NewDocument = 12,                 // New Document
    NewDocumentHint = 13,             // Create a new document.
    Optimize = 14,                    // Optimize
    Repair = 16,                      // Repair
    Import = 18,                      // Import
    ImportHint = 19,                  // Add files or folders.
    ReadOnly = 20,                    // Read only
    Structure = 22,                   // Structure
    Document = 23,                    // Document
    Attachments = 24,                 // Attachments
    Language = 25,                    // Language
    Homepage = 26,                    // Homepage
    HomepageHint = 27,                // Opens the product page.
    Examples = 28,                    // Examples
    ExamplesHint = 29,                // Opens a file with examples.
    AboutProgram = 33,                // About %s
    AboutHint = 34,                   // Displays program information, version number, and copyright.
    AssociateFileExtension = 35,      // Associate with file extension *.kvr
    AssociateFileExtensionHint = 36,  // Associate the file extension *.kvr with this program.
    TrayIcon = 37,                    // Tray Icon
    TrayIconHint = 38,                // Minimizes the program window to the system tray instead o...
    Version = 39,                     // Version
    Comment = 42,                     // Comment
    Characters = 45,                  // Characters
    Words = 46,                       // Words
    Title = 47,                       // Title
    Type = 48,                        // Type
    InsertBefore = 51,                // Insert before
    InsertAfter = 52,                 // Insert after
    InsertFirstChild = 53,            // Insert below as first
    InsertLastChild = 54,             // Insert below as last
    Found = 55,                       // Found: %s
    SearchAttachmentNames = 56,       // Search in attachment names
    SearchDocumentNames = 57,         // Search in the names of the documents
    SearchDocumentTexts = 58,         // Search in the text of the documents
    SearchSelectedStructure = 59,     // Search in the selected structure
    SearchWholeStructure = 60,        // Search in the whole structure
    HighlightedText = 61,             // Highlighted Text
    AllContent = 62,                  // All Content
    OnlyWords = 63,                   // Only words
    Statistics = 64,                  // Statistics
    TextToSpeech = 66,                // Text to Speech
    Cursor = 67,                      // Cursor
    Start = 68,                       // Start
    Pause = 69,                       // Pause
    Stop = 70,                        // Stop
    SpeechSoftware = 71,              // Speech software
    Speed = 72,                       // Speed
    Volume = 73,                      // Volume
    SmallIcons = 74,                  // Small Icons
    LargeIcons = 75,                  // Large Icons
    Details = 76,                     // Details
    List = 77,                        // List
    Name = 78,                        // Name
    SortList = 79,                    // Sort List
    NotSort = 80,                     // Not sort
    Descending = 81,                  // Descending
    Ascending = 82,                   // Ascending
    ConfirmChanges = 84,              // Confirm changes
    ConfirmChangesHint = 85,          // Confirm changes to the document.
    Modified = 86,                    // Modified
    ClipboardManager = 89,            // Clipboard Manager
    LoadLastFile = 90,                // Automatically load last file
    LoadLastFileHint = 91,            // Opens the last file by the program start automatically.
    ClearList = 92,                   // Clear List
    ClearListHint = 93,               // Deletes the list of recently opened files.
    ShowStartWindow = 94,             // Show start window
    ShowStartWindowHint = 95,         // Shows a window at the start of the program with common ta...
    RecordedClipboardText = 96,       // Recorded clipboard text
    CurrentClipboardText = 97,        // Current clipboard text
    RecordClipboardText = 98,         // Record clipboard text
    StayOnTop = 99,                   // Stay on top
    Encryption = 107,                 // Encryption
    Screenshot = 108,                 // Screenshot
    FileViewer = 109,                 // File Viewer
    Toolbar = 110,                    // Toolbar
    CustomizeToolBarsHint = 111,      // Adds, moves, and removes buttons on the toolbar.
    ExtendedMenuView = 112,           // Extended menu view
    ExtendedMenuViewHint = 113,       // Shows the description for each menu item.
    DefaultFont = 114,                // Default font
    OpenAnotherFile = 115,            // Open another file
    CreateNewFile = 116,              // Create a new file
    MoveUp = 117,                     // Move Up
    MoveUpHint = 118,                 // Move item up.
    MoveDown = 119,                   // Move Down
    MoveDownHint = 120,               // Move item down.
    OpenExternal = 124,               // Open external
    OpenExternalHint = 125,           // Open file with an external program.
    OpenExternalWith = 126,           // Open external with ...
    OpenInternal = 127,               // Open internal
    OpenInternalHint = 128,           // Open the file with the integrated file viewer.
    SelectProgram = 129,              // Select program
    Files = 130,                      // Files
    Folders = 131,                    // Folders
    ConfirmSaveToDisk = 132,          // Confirm save to disk
    ConfirmSaveHint = 133,            // Prompts to confirm if the files are stored on the hard disk.
    SeekDown = 134,                   // Seek Down
    SeekUp = 135,                     // Seek Up
    FileAttributes = 136,             // File attributes
    Url = 137,                        // URL
    OverallProgress = 139,            // Overall progress
    GenerateCMap = 140,               // Generate ID-Map for C
    GeneratePascalMap = 141,          // Generate ID-Map for Delphi
    RecentFilesHint = 145,            // Shows recently opened files.
    ExitHint = 146,                   // Exits the program.
    HelpHint = 147,                   // Opens the Help.
    SaveChangesHint = 149,            // Save changes to the document.
    PropertiesHint = 150,             // Displays the properties of the selected items.
    CopyHint = 151,                   // Copies the selected items to the Clipboard.
    PasteHint = 152,                  // Paste the contents of the Clipboard to the current location.
    ExportHint = 153,                 // Saves the selected items to disk.
    CloseWindowHint = 154,            // Closes this window.
    ToolBarFormHint = 155,            // You can move buttons on the toolbar, or vice versa.
    Separator = 156,                  // Separator
    NewToolbar = 157,                 // New Toolbar
    Anchors = 158,                    // Anchors
    AnchorsHint = 159,                // Add, edit or delete anchors.
    Show = 162,                       // Show
    RepairDamagedQuestion = 164,      // The file is damaged. Would like you to repair this now?
    DeletePermanentlyQuestion = 166,  // Are you sure you want to permanently delete these items?
    FilesTo2GbOnly = 167,             // Only files to 2GB are supported.
    OpenInNewWindowQuestion = 168,    // Open in a new window?
    StoreTemporarilyQuestion = 169,   // To open this file must be stored temporarily on the hard ...
    NameExists = 170,                 // A file or folder with the name "%s" already exists. Speci...
    FilesStillInUse = 171,            // The following files are still in use by other programs an...
    DestinationInsideSource = 172,    // The destination folder is a subfolder of the source folder.
};

// The text of an own message in the current language.
QString own(OwnText text);

}  // namespace kv::i18n
