// The page's own colours, shared by its buttons.
export const PRIMARY_BUTTON = "bg-[#CF4217] text-white shadow-sm hover:bg-[#b33814]";
export const PAGE_BACKGROUND = "bg-[#F7F5F3]";
