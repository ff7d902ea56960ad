// Utility classes of the chat page, generated at build time from the page and from the agent's
// C++ sources that write HTML fragments for it.
'use strict';

const path = require('path');

const agent = path.resolve(__dirname, '../..');

module.exports = {
    content: [
        path.join(__dirname, '*.{html,js}'),
        path.join(agent, '**/*.{cpp,h}')
    ],
    // Classes that scripts put together while the page runs.
    safelist: [
        'text-text-muted', 'text-[12px]', 'ml-auto', 'my-1', 'my-2', 'font-mono'
    ],
    theme: {
        extend: {
            colors: {
                'bg-primary': 'var(--bg-primary)',
                'bg-secondary': 'var(--bg-secondary)',
                'bg-tertiary': 'var(--bg-tertiary)',
                'text-primary': 'var(--text-primary)',
                'text-secondary': 'var(--text-secondary)',
                'text-muted': 'var(--text-muted)',
                'accent-blue': 'var(--accent-blue)',
                'accent-green': 'var(--accent-green)',
                'accent-red': 'var(--accent-red)',
                'code-orange': 'var(--code-orange)',
                'border-dark': 'var(--border-color)'
            },
            fontFamily: {
                sans: ['-apple-system', 'BlinkMacSystemFont', '"Segoe UI"', 'Roboto', 'Ubuntu', 'Cantarell',
                       '"Helvetica Neue"', 'Arial', 'sans-serif', '"Apple Color Emoji"', '"Segoe UI Emoji"',
                       '"Noto Color Emoji"'],
                mono: ['Menlo', 'Monaco', '"Courier New"', 'monospace']
            }
        }
    },
    plugins: []
};
