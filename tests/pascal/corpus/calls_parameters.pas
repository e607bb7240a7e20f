program CallsParameters;
{ Parameters by value, var, const and out; globals used from inside;
  a function called as a statement. }
const
  N = 5;
type
  TRow = array[1..N] of integer;
var
  a: TRow;
  total, calls, x, y: integer;
  r: real;
  c: char;
  flag: boolean;

procedure Fill(var row: TRow; start: integer);
var
  i: integer;
begin
  for i := 1 to N do
    row[i] := start + i * i;
  calls := calls + 1;
end;

procedure Show(const row: TRow);
var
  i: integer;
begin
  for i := low(row) to high(row) do
    write(row[i]:4);
  writeln;
end;

function Sum(row: TRow): integer;
var
  i: integer;
begin
  Sum := 0;
  for i := 1 to N do
    Sum := Sum + row[i];
  row[1] := -1; { a copy: the caller's array keeps its value }
end;

procedure Split(value: integer; out tens, ones: integer);
begin
  tens := value div 10;
  ones := value mod 10;
end;

function Average(s: integer; count: integer): real;
begin
  Average := s / count;
end;

function Next(letter: char; up: boolean): char;
begin
  if up then
    Next := upcase(succ(letter))
  else
    Next := succ(letter);
end;

function Bump(var counter: integer): integer;
begin
  counter := counter + 10;
  Bump := counter;
end;

begin
  calls := 0;
  Fill(a, 3);
  Show(a);
  total := Sum(a);
  writeln('sum = ', total, ', first still ', a[1]);
  Split(total, x, y);
  writeln('tens ', x, ', ones ', y);
  r := Average(total, N);
  writeln('average ', r:0:2);
  c := Next('a', true);
  flag := c = 'B';
  writeln(c, ' ', Next(c, false), ' ', flag);
  Bump(x);
  Bump(x);
  writeln('x = ', x, ', calls = ', calls);
  Fill(a, -10);
  Show(a);
end.
